/*
 * Copies node trees in two passes: `AddTree` builds nodes and components and records each source
 * with its copy, then `CopyFields` fills the fields. The split lets a field refer to an object
 * that is built later, even in another tree.
 */
#include "engine/content/TreeCopier.h"

namespace engine {

Node& TreeCopier::AddTree(const Node& source, Scene& scene, Node* parent) {
    return AddNode(source, scene, parent);
}

Node& TreeCopier::AddNode(const Node& source, Scene& scene, Node* parent) {
    Node& copy = parent ? parent->CreateChild(source.Name()) : scene.CreateNode(source.Name());
    copy.SetTag(source.Tag());
    copy.SetLayer(source.Layer());
    copy.SetLocalPosition(source.LocalPosition());
    copy.SetLocalRotation(source.LocalRotation());
    copy.SetLocalScale(source.LocalScale());
    copy.SetActive(source.IsActiveSelf());
    _remap.Add(source, copy);

    // One buffer serves every node. The recursion into children clears it, so this node's
    // components must be finished before the child loop starts.
    _listed.clear();
    _lister(source, _listed);
    for (const SourceComponent& each : _listed) {
        Component& made = each.type->AddTo(copy);
        if (!each.enabled) {
            static_cast<LogicComponent&>(made).SetEnabled(false);
        }
        _remap.Add(*each.component, made);
        _copies.emplace_back(each, &made);
    }
    for (std::size_t i = 0; i < source.ChildCount(); ++i) {
        AddNode(source.ChildAt(i), scene, &copy);
    }
    return copy;
}

void TreeCopier::CopyFields() {
    // `Find` is a binary search, so the pairs must be sorted before the first field is copied.
    _remap.Seal();
    for (const auto& [source, copy] : _copies) {
        source.type->CopyFields(*source.component, *copy, _remap);
    }
    // Once every field of the trees is set, so that what a component derives may look at the others.
    for (const auto& [source, copy] : _copies) {
        if (source.type->HearsFieldWrites()) {
            source.type->NotifyFieldsWritten(*copy);
        }
    }
}

}  // namespace engine
