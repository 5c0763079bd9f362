#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/RemapTable.h"
#include "engine/core/Scene.h"

namespace engine {

// A component of a tree being copied, with what the copy needs to know about it.
struct SourceComponent {
    const Component* component;
    const ComponentTypeInfo* type;
    bool enabled;  // for logic components; others are always true
};

// Builds live copies of node trees: first every node and a default component for each source
// component, then (`CopyFields`) every described field, with references into any of the copied trees
// pointing at the copies. Where the source trees' components are comes from the lister, so the same
// copier instantiates a loaded file and clones a live subtree. Run it under an activation hold.
class TreeCopier {
public:
    using Lister =
        std::function<void(const Node&, std::vector<SourceComponent>&)>;  // appends a node's components

    explicit TreeCopier(Lister lister) : _lister(std::move(lister)) {}

    Node& AddTree(const Node& source, Scene& scene, Node* parent);  // parent null: a root of `scene`
    void CopyFields();  // once, after every AddTree; then OnFieldWritten for each copied field

private:
    Node& AddNode(const Node& source, Scene& scene, Node* parent);

    Lister _lister;
    RemapTable _remap;
    std::vector<SourceComponent> _listed;
    std::vector<std::pair<SourceComponent, Component*>> _copies;
};

}  // namespace engine
