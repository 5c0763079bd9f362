/*
 * Holds a loaded tree of nodes with its components beside it, keyed by node address, and copies
 * one such tree into another. A graft runs in two steps: GraftNode walks the source tree, making
 * nodes and blank components and noting each pair in the remap table, then Graft copies the field
 * values through that table.
 */
#include "engine/content/Prototype.h"

namespace engine {

void Prototype::ListComponents(const Node& node, std::vector<SourceComponent>& out) const {
    // Looked up with find, since PartsOf would insert an empty list and this method is const.
    auto found = _parts.find(&node);
    if (found == _parts.end()) {
        return;
    }
    for (const Part& part : found->second) {
        out.push_back({part.component.get(), part.type, part.enabled});
    }
}

Node* Prototype::FindId(std::string_view id) const {
    auto found = _ids.find(id);
    return found == _ids.end() ? nullptr : found->second;
}

Node& Prototype::Graft(const Prototype& source, Node* parent, RemapTable& placed) {
    std::vector<std::pair<const Part*, Component*>> copies;
    Node& root = GraftNode(source, source.Nodes().RootAt(0), parent, placed, copies);
    // Values are copied only once the whole tree is in `placed`: a field near the root may refer
    // to a component far below it, whose copy would not yet exist during the walk.
    placed.Seal();
    for (const auto& [from, to] : copies) {
        from->type->CopyFields(*from->component, *to, placed);
    }
    return root;
}

Node& Prototype::GraftNode(const Prototype& source, const Node& from, Node* parent, RemapTable& placed,
                           std::vector<std::pair<const Part*, Component*>>& copies) {
    Node& copy = parent ? parent->CreateChild(from.Name()) : _scene.CreateNode(from.Name());
    copy.SetTag(from.Tag());
    copy.SetLayer(from.Layer());
    copy.SetLocalPosition(from.LocalPosition());
    copy.SetLocalRotation(from.LocalRotation());
    copy.SetLocalScale(from.LocalScale());
    copy.SetActive(from.IsActiveSelf());
    placed.Add(from, copy);
    if (auto parts = source._parts.find(&from); parts != source._parts.end()) {
        std::vector<Part>& into = PartsOf(copy);
        for (const Part& part : parts->second) {
            std::unique_ptr<Component> made = part.type->CreateDetached();
            placed.Add(*part.component, *made);
            // The raw pointer is taken before `made` is moved; it stays good because the component
            // itself does not move with its owner.
            copies.emplace_back(&part, made.get());
            into.push_back({std::move(made), part.type, part.enabled});
        }
    }
    for (std::size_t i = 0; i < from.ChildCount(); ++i) {
        GraftNode(source, from.ChildAt(i), &copy, placed, copies);
    }
    return copy;
}

}  // namespace engine
