#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentResult.h"
#include "engine/content/Prototype.h"
#include "engine/content/ReadContext.h"

namespace engine {

// Reads a scene or template file into a `Prototype`, checking all of it, so that building from the
// prototype cannot fail half-way. Two passes: the first makes every node and (detached) component and
// notes the nodes' local ids, the second reads the components' fields, when every reference target
// exists.
class PrototypeReader {
public:
    enum class Kind { Scene, Template };
    // Deeper trees are refused rather than walked: reading (and copying) recurses once per level.
    static constexpr int kMaxDepth = 256;
    // A node with this member places the template it names (see ContentFormat.md).
    static constexpr std::string_view kTemplateKey = "template";

    static ContentResult<std::unique_ptr<Prototype>> ReadFile(World& world, std::string_view resourcePath,
                                                              Kind kind);
    static ContentResult<std::unique_ptr<Prototype>> ReadDocument(World& world,
                                                                  const nlohmann::json& document,
                                                                  std::string file, Kind kind);

private:
    struct PendingFields {
        Component* component;
        const ComponentTypeInfo* type;
        const nlohmann::json* value;
        std::string pointer;
        std::string subject;  // "Collectable on node 'Game/Pile/Drop0'", for its fields' errors
    };

    PrototypeReader(Prototype& prototype, ReadContext& context) : _prototype(prototype), _context(context) {}

    bool ReadRoots(const nlohmann::json& document, Kind kind);
    bool ReadNode(const nlohmann::json& value, Node* parent, int depth);
    bool ReadPlacedTemplate(const nlohmann::json& value, Node* parent);
    const Prototype* ReadTemplateSource(const nlohmann::json& value);  // null after reporting
    bool ReadName(const nlohmann::json& value, Node& node);
    bool AddPlacedIds(const Prototype& source, const RemapTable& placed, const std::string& placement);
    bool ReadOverrides(const nlohmann::json& value, const Prototype& source, const RemapTable& placed);
    bool ReadOverride(const nlohmann::json& value, Node& node);
    bool ReadId(const nlohmann::json& value, Node& node, ReferenceTarget*& target);
    ReferenceTarget* AddTarget(const std::string& id, Node& node);  // null when the id is taken
    void ListPlacedComponents(ReferenceTarget& target);             // a placed node's, already made
    bool ReadPlacement(const nlohmann::json& value, Node& node);
    bool ReadComponents(const nlohmann::json& value, Node& node, ReferenceTarget* target);
    bool ReadComponent(const nlohmann::json& value, Node& node, ReferenceTarget* target);
    const ComponentTypeInfo* ReadComponentType(const nlohmann::json& value);  // null after reporting
    bool ReadChildren(const nlohmann::json& value, Node& node, int depth);
    bool ReadFields();
    void WarnUnknownMembers(const nlohmann::json& value, std::initializer_list<std::string_view> known) const;

    Prototype& _prototype;
    ReadContext& _context;
    ReferenceTargets _targets;
    std::vector<PendingFields> _pending;
};

}  // namespace engine
