/*
 * Turns live components and node trees into JSON by walking them depth first and letting each
 * component's registered type write its fields. A template is written in two passes: the first
 * gives every node an id, the second writes the nodes and uses those ids for references. One
 * unregistered component makes the whole write fail, and its error is passed up unchanged through
 * the recursion.
 */
#include "engine/content/ContentWriter.h"

#include <string>
#include <unordered_map>

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {

using NodeIds = std::unordered_map<const Node*, std::string>;

// The number is the count of ids given so far, taken before this node is added. A root with
// children A and B, where A has a child C, gives root n0, A n1, C n2 and B n3.
void AssignIds(const Node& node, NodeIds& ids) {
    std::string id = std::to_string(ids.size());
    ids.emplace(&node, id.insert(0, 1, 'n'));
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        AssignIds(node.ChildAt(i), ids);
    }
}

ContentResult<nlohmann::json> WriteComponentWith(const Component& component, WriteContext& context) {
    const ComponentTypeInfo* type = FindComponentType(component);
    if (!type) {
        return ContentError{"node '" + component.GetNode().Name() + "'", "",
                            "expected a registered component type, but " + component.TypeName() + " is not"};
    }
    nlohmann::json out = {{ComponentTypeInfo::kTypeKey, type->Name()}};
    // A component that is not a LogicComponent has no enabled flag, so its object has no such
    // member.
    if (const auto* logic = dynamic_cast<const LogicComponent*>(&component)) {
        out[ComponentTypeInfo::kEnabledKey] = logic->IsEnabled();
    }
    type->WriteFields(component, out, context);
    return out;
}

ContentResult<nlohmann::json> WriteNode(const Node& node, const NodeIds& ids, WriteContext& context) {
    // The lookup throws for a node without an id, so AssignIds must have walked this same tree
    // first.
    nlohmann::json out = {{"id", ids.at(&node)},
                          {"name", node.Name()},
                          {"tag", node.Tag()},
                          {"layer", node.Layer()},
                          {"active", node.IsActiveSelf()},
                          {"position", WriteValue(node.LocalPosition(), context)},
                          {"rotation", WriteValue(node.LocalRotation(), context)},
                          {"scale", WriteValue(node.LocalScale(), context)},
                          {"components", nlohmann::json::array()},
                          {"children", nlohmann::json::array()}};
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        auto component = WriteComponentWith(node.ComponentAt(i), context);
        if (!component) {
            return component.Error();
        }
        out["components"].push_back(std::move(component.Value()));
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        auto child = WriteNode(node.ChildAt(i), ids, context);
        if (!child) {
            return child.Error();
        }
        out["children"].push_back(std::move(child.Value()));
    }
    return out;
}

}  // namespace

ContentResult<nlohmann::json> WriteComponent(const Component& component) {
    WriteContext context;
    return WriteComponentWith(component, context);
}

ContentResult<nlohmann::json> WriteTemplate(const Node& root) {
    NodeIds ids;
    // All ids must exist before writing starts, because a field may refer to a node that comes
    // later in the tree. The context is given the address of the map, so the map has to outlive
    // it.
    AssignIds(root, ids);
    WriteContext context(&ids);
    auto written = WriteNode(root, ids, context);
    if (!written) {
        return written.Error();
    }
    return nlohmann::json{{"kind", "template"}, {"root", std::move(written.Value())}};
}

}  // namespace engine
