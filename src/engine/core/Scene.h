#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class World;

// A tree of nodes that is loaded and unloaded as a whole. Owned by the world.
class Scene {
public:
    Scene(World& world, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }  // -1 for scenes made in code
    // The content file the scene was last loaded from ("Scenes/Game"), empty for one made in code: what
    // a component names when it finds its own content wanting.
    const std::string& SourcePath() const { return _sourcePath; }
    void SetSourcePath(std::string resourcePath) { _sourcePath = std::move(resourcePath); }
    World& GetWorld() const { return _world; }
    bool IsUnloadQueued() const { return _unloadQueued; }

    Node& CreateNode(std::string name);  // a new active root node
    std::size_t RootCount() const { return _roots.size(); }
    Node& RootAt(std::size_t index) const { return *_roots[index]; }
    Node* FindRoot(std::string_view name) const;
    Node* Find(std::string_view path) const;  // "root/child/grandchild"

    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& root : _roots) {
            root->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {  // the first FindComponents would list
        for (const auto& root : _roots) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

private:
    friend class Node;
    friend class World;

    World& _world;
    std::string _name;
    int _buildIndex;
    std::string _sourcePath;
    bool _unloadQueued = false;
    std::vector<std::unique_ptr<Node>> _roots;
};

}  // namespace engine
