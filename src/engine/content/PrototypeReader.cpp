/*
 * Turns parsed JSON into a prototype, stopping at the first error. ReadFile loads the document and
 * passes it to ReadDocument, which runs ReadRoots and then ReadFields on one reader. The first
 * pass recurses through the nodes, grafts placed templates, fills the id table and queues a
 * pending entry per component or override; the second works through that queue with the id table
 * at hand. Methods that return false or null have already put the error in the shared context, so
 * callers just pass the failure up.
 */
#include "engine/content/PrototypeReader.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/TemplateCache.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Reads `object[key]` into `out` when the member is there; an absent member keeps `out`.
template <class V>
bool ReadMember(const nlohmann::json& object, std::string_view key, V& out, ReadContext& context) {
    // The key is added to the pointer only when the member exists, so a value of the wrong type is
    // reported at the member itself. Callers preload `out` with the value that should survive when
    // the member is absent.
    auto found = object.find(key);
    if (found == object.end()) {
        return true;
    }
    ReadContext::Scope scope(context, key);
    return ReadValue(*found, out, context);
}

}  // namespace

ContentResult<std::unique_ptr<Prototype>> PrototypeReader::ReadFile(World& world,
                                                                    std::string_view resourcePath,
                                                                    Kind kind) {
    auto file = ResourceFile(resourcePath);
    if (!file) {
        return file.Error();
    }
    auto document = ReadJsonFile(file.Value());
    if (!document) {
        return document.Error();
    }
    return ReadDocument(world, document.Value(), file.Value().string(), kind);
}

ContentResult<std::unique_ptr<Prototype>> PrototypeReader::ReadDocument(World& world,
                                                                        const nlohmann::json& document,
                                                                        std::string file, Kind kind) {
    // The context is built before `file` is moved into the prototype, as the string may be empty
    // afterwards.
    ReadContext context(file);
    auto prototype = std::make_unique<Prototype>(world, std::move(file));
    PrototypeReader reader(*prototype, context);
    // Both passes run inside this call because the pending entries point into `document`, which is
    // borrowed from the caller. If either fails, the half-built prototype is destroyed here and
    // only the error is returned.
    if (!reader.ReadRoots(document, kind) || !reader.ReadFields()) {
        return context.Error();
    }
    return prototype;
}

bool PrototypeReader::ReadRoots(const nlohmann::json& document, Kind kind) {
    if (kind == Kind::Template) {
        if (!ExpectDocument(document, "template", {"root"}, _context)) {
            return false;
        }
        // The scope is opened before the lookup, so a missing root is reported at /root rather
        // than at the top of the file.
        ReadContext::Scope scope(_context, "root");
        auto root = document.find("root");
        return root == document.end() ? _context.Fail("expected the template's root node, got nothing")
                                      : ReadNode(*root, nullptr, 0);
    }
    if (!ExpectDocument(document, "scene", {"nodes"}, _context)) {
        return false;
    }
    ReadContext::Scope scope(_context, "nodes");
    auto nodes = document.find("nodes");
    // A missing "nodes" and one of another type get different messages, since there is no value to
    // describe in the first case. An empty array passes and gives a prototype without nodes.
    if (nodes == document.end() || !nodes->is_array()) {
        return nodes == document.end() ? _context.Fail("expected an array of root nodes, got nothing")
                                       : _context.Expect("an array of root nodes", *nodes);
    }
    for (std::size_t i = 0; i < nodes->size(); ++i) {
        ReadContext::Scope index(_context, i);
        if (!ReadNode((*nodes)[i], nullptr, 0)) {
            return false;
        }
    }
    return true;
}

bool PrototypeReader::ReadNode(const nlohmann::json& value, Node* parent, int depth) {
    if (!value.is_object()) {
        return _context.Expect("a node object", value);
    }
    // Roots start at depth 0, so depths 0 to 255 are accepted and a node at depth 256 is refused,
    // before anything is created for it.
    if (depth >= kMaxDepth) {
        return _context.Fail("expected at most " + std::to_string(kMaxDepth) + " levels of nodes");
    }
    // A placement takes its own path because its components and children come from the template,
    // not from this object.
    if (value.contains(kTemplateKey)) {
        return ReadPlacedTemplate(value, parent);
    }
    Node& node = parent ? parent->CreateChild("Node") : _prototype.Nodes().CreateNode("Node");
    ReferenceTarget* target = nullptr;
    // The order matters. The name comes first because ReadComponent stores the node's path for
    // later messages, and children come last so that their paths contain it too. The id comes
    // before the components so that `target` can collect them; it stays null for a node without an
    // id, whose components are then not listed as targets.
    if (!ReadName(value, node) || !ReadId(value, node, target) || !ReadPlacement(value, node) ||
        !ReadComponents(value, node, target) || !ReadChildren(value, node, depth)) {
        return false;
    }
    // This list has to match the members read above: one that is read but not listed would still
    // work, yet be reported as ignored.
    WarnUnknownMembers(value, {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                               "components", "children"});
    return true;
}

// A node that places a template: the template's tree stands here as if written in this file, its
// root's name and placement replaced where this node gives them. The template's ids are reachable
// from this file as "<this node's id>/<id>", and "overrides" sets fields of its components.
bool PrototypeReader::ReadPlacedTemplate(const nlohmann::json& value, Node* parent) {
    const Prototype* source = ReadTemplateSource(value);
    if (!source) {
        return false;
    }
    RemapTable placed;
    // The graft comes first, so the readers below find the template's name, tag, layer and
    // transform already on the root and keep whatever this node leaves out.
    Node& root = _prototype.Graft(*source, parent, placed);
    ReferenceTarget* target = nullptr;
    if (!ReadName(value, root) || !ReadId(value, root, target) || !ReadPlacement(value, root)) {
        return false;
    }
    // Without an id on the placement there is no prefix to build names from, so the template's ids
    // are not added to this file. Overrides still work then, because they use the template's own
    // ids.
    if (target) {
        ListPlacedComponents(*target);
        if (!AddPlacedIds(*source, placed, value.at("id").get<std::string>())) {
            return false;
        }
    }
    if (!ReadOverrides(value, *source, placed)) {
        return false;
    }
    // "components" and "children" are absent from this list on purpose: a placement does not read
    // them, so giving them here draws a warning.
    WarnUnknownMembers(value, {kTemplateKey, "id", "name", "tag", "layer", "active", "position", "rotation",
                               "scale", "overrides"});
    return true;
}

const Prototype* PrototypeReader::ReadTemplateSource(const nlohmann::json& value) {
    ReadContext::Scope scope(_context, kTemplateKey);
    const nlohmann::json& path = value.at(kTemplateKey);
    if (!path.is_string()) {
        _context.Expect("the resource path of a template", path);
        return nullptr;
    }
    // The template's own failure is wrapped in an error of this file, so the message shows both
    // where the template was placed and why it did not load.
    auto source = _prototype.Nodes().GetWorld().Service<TemplateCache>().Get(path.get<std::string>());
    if (!source) {
        _context.Fail("expected a template that loads, but " + source.Error().ToString());
        return nullptr;
    }
    return source.Value();
}

bool PrototypeReader::ReadName(const nlohmann::json& value, Node& node) {
    // Starts from the node's present name: "Node" for a node just created, the template root's
    // name for a placed one.
    std::string name = node.Name();
    if (!ReadMember(value, "name", name, _context)) {
        return false;
    }
    node.SetName(std::move(name));
    return true;
}

bool PrototypeReader::AddPlacedIds(const Prototype& source, const RemapTable& placed,
                                   const std::string& placement) {
    ReadContext::Scope scope(_context, "id");
    // With placement "sinks", the source id "crypt_gate" becomes "sinks/crypt_gate". Ids the
    // template took from its own placements already hold a prefix, so nesting just adds one more
    // in front. If the template's root has an id, its copy can be reached both as "sinks" and
    // under the longer name.
    for (const auto& [id, node] : source.Ids()) {
        // Find must yield a copy here, as the result is dereferenced unchecked. It does because a
        // template's ids belong to nodes under its single root, and Graft recorded that whole
        // tree.
        Node& copy = static_cast<Node&>(*placed.Find(node));
        ReferenceTarget* target = AddTarget(placement + "/" + id, copy);
        if (!target) {
            return _context.Fail("expected an id used by no other node of this file, but \"" + placement +
                                 "/" + id + "\" is taken");
        }
        ListPlacedComponents(*target);
    }
    return true;
}

void PrototypeReader::ListPlacedComponents(ReferenceTarget& target) {
    // A grafted node's components were made by Graft and did not pass through ReadComponent, so
    // they are listed as reference targets here.
    for (const Prototype::Part& part : _prototype.PartsOf(*target.node)) {
        target.components.emplace_back(part.component.get(), part.type);
    }
}

// "overrides": {"<id in the template>": [<component>, ...]}, each component naming the first one of
// its type on that node and giving only the fields (and enabled flag) it changes.
bool PrototypeReader::ReadOverrides(const nlohmann::json& value, const Prototype& source,
                                    const RemapTable& placed) {
    auto overrides = value.find("overrides");
    if (overrides == value.end()) {
        return true;
    }
    ReadContext::Scope scope(_context, "overrides");
    if (!overrides->is_object()) {
        return _context.Expect("an object of components by the template's node ids", *overrides);
    }
    for (const auto& [id, components] : overrides->items()) {
        ReadContext::Scope member(_context, id);
        // The id is looked up in the template and then mapped through `placed`, so the change
        // lands on this file's copy and the template stays as it was for other placements.
        Node* node = source.FindId(id);
        if (!node) {
            return _context.Fail("expected the id of a node of " + source.File() + ", got \"" + id + "\"");
        }
        if (!components.is_array()) {
            return _context.Expect("an array of components", components);
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            ReadContext::Scope index(_context, i);
            if (!ReadOverride(components[i], static_cast<Node&>(*placed.Find(node)))) {
                return false;
            }
        }
    }
    return true;
}

bool PrototypeReader::ReadOverride(const nlohmann::json& value, Node& node) {
    const ComponentTypeInfo* type = ReadComponentType(value);
    if (!type) {
        return false;
    }
    std::vector<Prototype::Part>& parts = _prototype.PartsOf(node);
    // Only the first component of the type can be reached: with two of one type on a node, two
    // override entries of that type both change the first.
    auto part = std::find_if(parts.begin(), parts.end(),
                             [type](const Prototype::Part& each) { return each.type == type; });
    if (part == parts.end()) {
        return _context.Fail("expected a component the node '" + node.Path() + "' has, got " + type->Name());
    }
    // The flag is skipped unread for a component that is not logic, leaving the part's own value.
    // Otherwise it is written straight into the part, and when absent the template's setting
    // stays.
    if (!type->IsLogic() && value.contains(ComponentTypeInfo::kEnabledKey)) {
        ReadContext::Scope scope(_context, ComponentTypeInfo::kEnabledKey);
        _context.Warn(type->Name() + " is not a logic component and has no enabled flag; it is ignored");
    } else if (!ReadMember(value, ComponentTypeInfo::kEnabledKey, part->enabled, _context)) {
        return false;
    }
    // Only the fields wait for the second pass. By then the component holds the values copied from
    // the template, and the references in this override can name nodes that come later in the
    // file.
    _pending.push_back({part->component.get(), type, &value, _context.Pointer(),
                        type->Name() + " on node '" + node.Path() + "'"});
    return true;
}

bool PrototypeReader::ReadId(const nlohmann::json& value, Node& node, ReferenceTarget*& target) {
    auto found = value.find("id");
    // Having no id is fine: `target` keeps the null its caller gave it.
    if (found == value.end()) {
        return true;
    }
    ReadContext::Scope scope(_context, "id");
    if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
        return _context.Expect("a non-empty string id", *found);
    }
    target = AddTarget(found->get<std::string>(), node);
    if (!target) {
        return _context.Fail("expected an id used by no other node of this file, got \"" +
                             found->get<std::string>() + "\" again");
    }
    return true;
}

ReferenceTarget* PrototypeReader::AddTarget(const std::string& id, Node& node) {
    auto [slot, added] = _targets.try_emplace(id);
    // The id goes into both the reader's table, used to resolve references, and the prototype's,
    // which outlives the reader. One already present in either is refused, so a plain id
    // "sinks/crypt_gate" clashes with the same name made by a placement.
    if (!added || !_prototype.AddId(id, node)) {
        return nullptr;
    }
    slot->second.node = &node;
    return &slot->second;
}

bool PrototypeReader::ReadPlacement(const nlohmann::json& value, Node& node) {
    // Members are read into locals that start from the node's current values. The node is changed
    // only after all six were read and the layer checked, so a failure leaves its placement
    // untouched.
    std::string tag = node.Tag();
    int layer = node.Layer();
    bool active = node.IsActiveSelf();
    glm::vec3 position = node.LocalPosition();
    glm::quat rotation = node.LocalRotation();
    glm::vec3 scale = node.LocalScale();
    if (!ReadMember(value, "tag", tag, _context) || !ReadMember(value, "layer", layer, _context) ||
        !ReadMember(value, "active", active, _context) ||
        !ReadMember(value, "position", position, _context) ||
        !ReadMember(value, "rotation", rotation, _context) || !ReadMember(value, "scale", scale, _context)) {
        return false;
    }
    // Both ends are allowed: 31 passes, while -1 and 32 fail.
    if (layer < 0 || layer > 31) {
        ReadContext::Scope scope(_context, "layer");
        return _context.Fail("expected a layer in [0, 31], got " + std::to_string(layer));
    }
    node.SetTag(std::move(tag));
    node.SetLayer(layer);
    node.SetActive(active);
    node.SetLocalPosition(position);
    node.SetLocalRotation(rotation);
    node.SetLocalScale(scale);
    return true;
}

bool PrototypeReader::ReadComponents(const nlohmann::json& value, Node& node, ReferenceTarget* target) {
    auto components = value.find("components");
    if (components == value.end()) {
        return true;
    }
    ReadContext::Scope scope(_context, "components");
    if (!components->is_array()) {
        return _context.Expect("an array of components", *components);
    }
    for (std::size_t i = 0; i < components->size(); ++i) {
        ReadContext::Scope index(_context, i);
        if (!ReadComponent((*components)[i], node, target)) {
            return false;
        }
    }
    return true;
}

bool PrototypeReader::ReadComponent(const nlohmann::json& value, Node& node, ReferenceTarget* target) {
    const ComponentTypeInfo* type = ReadComponentType(value);
    bool enabled = true;
    if (!type || !ReadMember(value, ComponentTypeInfo::kEnabledKey, enabled, _context)) {
        return false;
    }
    // The flag was read above, so a value of the wrong type is still an error here. A valid one is
    // dropped with a warning, and `enabled` goes back to true so that a false in the file has no
    // effect.
    if (!type->IsLogic() && value.contains(ComponentTypeInfo::kEnabledKey)) {
        ReadContext::Scope scope(_context, ComponentTypeInfo::kEnabledKey);
        _context.Warn(type->Name() + " is not a logic component and has no enabled flag; it is ignored");
        enabled = true;
    }
    std::unique_ptr<Component> component = type->CreateDetached();
    if (target) {
        target->components.emplace_back(component.get(), type);
    }
    // Queued before `component` is moved into the parts, after which get() would give null. The
    // raw pointers kept here and in `target` stay valid when the parts list grows, since only the
    // owning pointers move. The JSON pointer is saved as text because the scopes that built it are
    // gone by the second pass.
    _pending.push_back(
        {component.get(), type, &value, _context.Pointer(), type->Name() + " on node '" + node.Path() + "'"});
    _prototype.PartsOf(node).push_back({std::move(component), type, enabled});
    return true;
}

const ComponentTypeInfo* PrototypeReader::ReadComponentType(const nlohmann::json& value) {
    auto typeName = value.find(ComponentTypeInfo::kTypeKey);
    // Calling find before the object check is fine: on a JSON value that is not an object it
    // returns end(), which this condition refuses as well.
    if (!value.is_object() || typeName == value.end() || !typeName->is_string()) {
        _context.Expect(R"(a component object with its "type")", value);
        return nullptr;
    }
    const ComponentTypeInfo* type = FindComponentType(typeName->get_ref<const std::string&>());
    if (!type) {
        // An unknown type is reported at the "type" member, whereas a malformed component is
        // reported at the component as a whole.
        ReadContext::Scope scope(_context, ComponentTypeInfo::kTypeKey);
        _context.Fail("expected a registered component type, got \"" + typeName->get<std::string>() + "\"");
    }
    return type;
}

bool PrototypeReader::ReadChildren(const nlohmann::json& value, Node& node, int depth) {
    auto children = value.find("children");
    if (children == value.end()) {
        return true;
    }
    ReadContext::Scope scope(_context, "children");
    if (!children->is_array()) {
        return _context.Expect("an array of child nodes", *children);
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
        ReadContext::Scope index(_context, i);
        // Recurses with this node as parent and one more level, which is what brings ReadNode's
        // depth limit into play.
        if (!ReadNode((*children)[i], &node, depth + 1)) {
            return false;
        }
    }
    return true;
}

bool PrototypeReader::ReadFields() {
    // The targets are handed over only now that the first pass has filled them, so a reference to
    // a node further down the file resolves like any other.
    _context.SetTargets(&_targets);
    for (const PendingFields& pending : _pending) {
        // Moves error reporting back to where this component stood in the document; the subject
        // adds its type and node path to messages. Entries run in the order they were queued, and
        // the first failure ends the pass.
        ReadContext::Jump jump(_context, pending.pointer);
        ReadContext::Subject subject(_context, pending.subject);
        if (!pending.type->ReadFields(*pending.component, *pending.value, _context)) {
            return false;
        }
    }
    return true;
}

void PrototypeReader::WarnUnknownMembers(const nlohmann::json& value,
                                         std::initializer_list<std::string_view> known) const {
    // Only warns, so a misspelt member does not stop the file from loading. The scope adds the
    // key, so the warning points at the member itself.
    for (const auto& [key, member] : value.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            ReadContext::Scope scope(_context, key);
            _context.Warn("a node has no member of this name; it is ignored");
        }
    }
}

}  // namespace engine
