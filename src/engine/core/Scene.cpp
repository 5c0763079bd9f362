/*
 * Keeps the root nodes of one tree in creation order and finds nodes by name or slash-separated
 * path; with duplicate names the earliest root wins.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene::Scene(World& world, std::string name, int buildIndex)
    : _world(world), _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() = default;

Node& Scene::CreateNode(std::string name) {
    _roots.push_back(std::unique_ptr<Node>(new Node(*this, nullptr, std::move(name))));
    Node& node = *_roots.back();
    node.RefreshActiveInTree();
    return node;
}

Node* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : _roots) {
        if (root->Name() == name) {
            return root.get();
        }
    }
    return nullptr;
}

Node* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    // For "a/b/c" this looks up root "a" and passes "b/c" on; without a slash, substr takes the
    // whole path.
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) {
        return root;
    }
    return root->Find(path.substr(slash + 1));
}

}  // namespace engine
