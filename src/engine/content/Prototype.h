#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/TreeCopier.h"
#include "engine/core/Scene.h"

namespace engine {

class World;

// A scene or template file, read and checked, ready to be copied into live scenes any number of times.
// Its nodes live in a scene of its own that the world does not know of, and carry no components: those
// are held beside them, detached, with the values loaded from the file. So nothing in a prototype ever
// gets a callback or shows up in a search of the world; references in it point at its own nodes and
// components, and a copy remaps them to the copy's.
class Prototype {
public:
    struct Part {
        std::unique_ptr<Component> component;  // on no node; holds the loaded field values
        const ComponentTypeInfo* type;
        bool enabled;
    };

    Prototype(World& world, std::string file) : _file(std::move(file)), _scene(world, _file, -1) {}
    Prototype(const Prototype&) = delete;
    Prototype& operator=(const Prototype&) = delete;

    const std::string& File() const { return _file; }
    Scene& Nodes() { return _scene; }  // the roots: a scene file's nodes, or a template's one root
    const Scene& Nodes() const { return _scene; }
    std::vector<Part>& PartsOf(const Node& node) { return _parts[&node]; }
    void ListComponents(const Node& node, std::vector<SourceComponent>& out) const;  // a TreeCopier lister

    // ---- Ids -----------------------------------------------------------------------
    // The nodes the file named by id, with the ids of nodes placed from other files as their
    // placement names them ("sinks/crypt_gate"). False when the id is taken.
    bool AddId(std::string id, Node& node) { return _ids.try_emplace(std::move(id), &node).second; }
    Node* FindId(std::string_view id) const;
    const std::map<std::string, Node*, std::less<>>& Ids() const { return _ids; }

    // ---- Placing another file ------------------------------------------------------
    // Copies `source`'s root, its tree, components and their values, under `parent` (null: as a root).
    // References inside it point at the copies; `placed` learns which copy stands for which source node.
    Node& Graft(const Prototype& source, Node* parent, RemapTable& placed);

private:
    Node& GraftNode(const Prototype& source, const Node& from, Node* parent, RemapTable& placed,
                    std::vector<std::pair<const Part*, Component*>>& copies);

    std::string _file;
    Scene _scene;
    std::unordered_map<const Node*, std::vector<Part>> _parts;
    std::map<std::string, Node*, std::less<>> _ids;
};

}  // namespace engine
