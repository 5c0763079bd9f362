/*
 * Reads, checks, writes and copies the calls that content attaches to an event: a node, one of its
 * components, an operation and perhaps a constant argument. ReadList takes each JSON object
 * through ReadOne, which finds the target, binds the operation and then reads the constant; Make
 * builds a call from code instead. Both rely on Bind, which needs the component type set first and
 * settles whether the operation receives the constant, nothing or the event's own arguments.
 */
#include "engine/content/Call.h"

#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kRef = "ref";
constexpr std::string_view kComponent = "component";
constexpr std::string_view kOperation = "operation";
constexpr std::string_view kArgument = "argument";

// A member that must be a string; null after reporting.
const std::string* ReadName(const nlohmann::json& value, std::string_view key, std::string_view what,
                            ReadContext& context) {
    auto found = value.find(key);
    // Opened before the missing-member check, so that error also points at the key.
    ReadContext::Scope scope(context, key);
    if (found == value.end()) {
        context.Fail("expected " + std::string(what) + ", got nothing");
        return nullptr;
    }
    if (!found->is_string()) {
        context.Expect(what, *found);
        return nullptr;
    }
    // Points into the JSON document, so it is valid only while that document lives unchanged.
    return &found->get_ref<const std::string&>();
}

// The node of this file a call names; null after reporting.
const ReferenceTarget* FindTarget(const std::string& id, ReadContext& context) {
    ReadContext::Scope scope(context, kRef);
    if (!context.Targets()) {
        context.Fail("expected no call here: only scenes and templates hold nodes to call");
        return nullptr;
    }
    auto found = context.Targets()->find(id);
    if (found == context.Targets()->end()) {
        context.FailUnknownValue("expected the id of a node in this file, got \"" + id + "\"");
        return nullptr;
    }
    return &found->second;
}

// Reads into a local first, so `out` keeps its old value when the JSON does not fit V.
template <class V>
bool ReadAlternative(const nlohmann::json& value, CallArgument& out, ReadContext& context) {
    V read{};
    if (!ReadValue(value, read, context)) {
        return false;
    }
    out = std::move(read);
    return true;
}

// No constant becomes null and a float goes through WriteFloat; the other alternatives convert to
// JSON directly.
nlohmann::json WriteConstant(const CallArgument& constant) {
    return std::visit(
        [](const auto& value) -> nlohmann::json {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, float>) {
                return WriteFloat(value);
            } else {
                return value;
            }
        },
        constant);
}

std::string DescribeConstant(const CallArgument& constant) {
    return WriteConstant(constant).dump();
}

}  // namespace

bool Call::ReadList(const nlohmann::json& value, std::vector<Call>& out, const CallSignature& event,
                    ReadContext& context) {
    if (!value.is_array()) {
        return context.Expect("an array of calls", value);
    }
    // Collected apart from `out`, so one bad call fails the whole list and leaves `out` as it was:
    // with the second of three calls broken, the first is discarded and the third is not read.
    std::vector<Call> read;
    read.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        ReadContext::Scope scope(context, i);
        if (!ReadOne(value[i], read, event, context)) {
            return false;
        }
    }
    out = std::move(read);
    return true;
}

bool Call::ReadOne(const nlohmann::json& value, std::vector<Call>& out, const CallSignature& event,
                   ReadContext& context) {
    if (!value.is_object()) {
        return context.Expect(R"(a call {"ref": "<node id>", "component": "<type>", "operation": "<name>"})",
                              value);
    }
    for (const auto& [key, member] : value.items()) {
        if (key != kRef && key != kComponent && key != kOperation && key != kArgument) {
            ReadContext::Scope scope(context, key);
            context.Warn(
                "a call has only \"ref\", \"component\", \"operation\" and \"argument\"; this member "
                "is ignored");
        }
    }
    // Must come before ReadTarget, which would refuse a null id as not a string. Returning true
    // without adding a call lets the list go on, so it may end up shorter than the array.
    // WriteList writes such a null for a target it has no id for.
    if (value.contains(kRef) && value.at(kRef).is_null()) {
        context.Warn("a call to nothing (\"ref\": null) is dropped");
        return true;
    }
    Call call;
    if (!ReadTarget(value, call, context)) {
        return false;
    }
    const std::string* operation = ReadName(value, kOperation, "an operation name", context);
    if (!operation) {
        return false;
    }
    const auto constant = value.find(kArgument);
    // Presence alone decides: "argument": null still counts as a constant and is read as one.
    const bool hasConstant = constant != value.end();
    if (std::string why = call.Bind(*operation, hasConstant, event); !why.empty()) {
        ReadContext::Scope scope(context, kOperation);
        return context.FailUnknownValue(std::move(why));
    }
    // Bind has set the operation and refused one whose constant kind is 0, so the kind passed on
    // here names a real alternative.
    if (hasConstant) {
        ReadContext::Scope scope(context, kArgument);
        if (!ReadConstant(*constant, call._operation->ConstantKind(), call._constant, context)) {
            return false;
        }
    }
    out.push_back(std::move(call));
    return true;
}

// Each lookup runs only if the one before it succeeded, so the first failure is the one reported.
// `call` is filled in only on success.
bool Call::ReadTarget(const nlohmann::json& value, Call& call, ReadContext& context) {
    const std::string* id = ReadName(value, kRef, "the id of a node in this file", context);
    const std::string* typeName =
        id ? ReadName(value, kComponent, "a component type name", context) : nullptr;
    const ReferenceTarget* target = typeName ? FindTarget(*id, context) : nullptr;
    if (!target) {
        return false;
    }
    // When a node holds several components of the named type, the first in its list is taken.
    for (const auto& [component, type] : target->components) {
        if (type->Name() == *typeName) {
            call._node = target->node;
            call._component = component;
            call._type = type;
            return true;
        }
    }
    ReadContext::Scope scope(context, kComponent);
    return context.FailUnknownValue(FindComponentType(*typeName)
                                        ? "expected a component node \"" + *id + "\" holds, got \"" +
                                              *typeName + "\", which it does not"
                                        : "expected a registered component type, got \"" + *typeName + "\"");
}

// `kind` is the index of an alternative in CallArgument, the same number Make compares with
// index(), so reordering that variant means changing these cases. For kind 2, an "argument" of 3
// is read as an int.
bool Call::ReadConstant(const nlohmann::json& value, std::size_t kind, CallArgument& out,
                        ReadContext& context) {
    switch (kind) {
        case 1:
            return ReadAlternative<bool>(value, out, context);
        case 2:
            return ReadAlternative<int>(value, out, context);
        case 3:
            return ReadAlternative<float>(value, out, context);
        default:
            return ReadAlternative<std::string>(value, out, context);
    }
}

// Returns an empty string on success and otherwise the reason, which ReadOne and Make each wrap in
// their own kind of error. The operation and passing mode may already be set when it fails, so the
// caller must drop the call.
std::string Call::Bind(std::string_view operation, bool hasConstant, const CallSignature& event) {
    const std::string& type = _type->Name();
    _operation = _type->Operations().Find(operation);
    if (!_operation) {
        return "expected an operation of " + type + " (" + _type->Operations().NameList() + "), got \"" +
               std::string(operation) + "\"";
    }
    const std::string named = type + "." + _operation->Name() + _operation->Parameters();
    // A constant takes precedence over the event: the event's signature is not looked at, only
    // whether the operation can take a constant at all. Whether the value has the right kind is
    // left to the caller.
    if (hasConstant) {
        _passing = Passing::Constant;
        return _operation->ConstantKind() != 0
                   ? std::string()
                   : named +
                         " takes no bool, int, float or string, so the call's argument cannot be given to it";
    }
    // An operation without parameters fits any event, whose arguments are then ignored.
    if (_operation->Arity() == 0) {
        _passing = Passing::Nothing;
        return {};
    }
    _passing = Passing::EventArguments;
    return _operation->Signature() == event.type ? std::string()
                                                 : named + " does not take what the event hands over " +
                                                       event.parameters + ", and the call gives no argument";
}

nlohmann::json Call::WriteList(const std::vector<Call>& calls, WriteContext& context) {
    nlohmann::json out = nlohmann::json::array();
    for (const Call& call : calls) {
        const Node* node = call.TargetNode();
        // A target that is gone or has no id in this context is still written, with a null "ref",
        // so the component and operation names stay visible in the file.
        const std::string* id = node ? context.IdOf(*node) : nullptr;
        if (!id) {
            LogWarning("content: a call to " + call.Describe() +
                       ", which is not among the objects written, is written as a call to nothing");
        }
        nlohmann::json written = {{kRef, id ? nlohmann::json(*id) : nlohmann::json(nullptr)},
                                  {kComponent, call._type->Name()},
                                  {kOperation, call._operation->Name()}};
        // Written only for a constant, because the mere presence of this member makes ReadOne bind
        // the call that way.
        if (call._passing == Passing::Constant) {
            written[kArgument] = WriteConstant(call._constant);
        }
        out.push_back(std::move(written));
    }
    return out;
}

// Component and node are looked up separately, and one without an entry in the table stays as it
// was. A copied call to something outside the copied set therefore still reaches the original. The
// casts rely on the table pairing each object with one of the same kind.
std::vector<Call> Call::RemapList(const std::vector<Call>& calls, const RemapTable& remap) {
    std::vector<Call> copies = calls;
    for (Call& copy : copies) {
        if (Object* component = remap.Find(copy._component.Get())) {
            copy._component = static_cast<Component*>(component);
        }
        if (Object* node = remap.Find(copy._node.Get())) {
            copy._node = static_cast<Node*>(node);
        }
    }
    return copies;
}

ContentResult<Call> Call::Make(Component& target, std::string_view operation, CallArgument constant,
                               const CallSignature& event) {
    const std::string label = "call to " + target.GetNode().Name();
    Call call;
    call._type = FindComponentType(target);
    if (!call._type) {
        return ContentError{label, "",
                            "expected a registered component type, but " + target.TypeName() + " is not"};
    }
    call._node = &target.GetNode();
    call._component = &target;
    const bool hasConstant = !std::holds_alternative<std::monostate>(constant);
    if (std::string why = call.Bind(operation, hasConstant, event); !why.empty()) {
        return ContentError{label, "", why};
    }
    // The alternative must match exactly, with no conversion: an int constant (index 2) is refused
    // by an operation that takes a float (kind 3).
    if (hasConstant && constant.index() != call._operation->ConstantKind()) {
        return ContentError{label, "",
                            call._type->Name() + "." + call._operation->Name() +
                                call._operation->Parameters() + " cannot take the constant " +
                                DescribeConstant(constant)};
    }
    call._constant = std::move(constant);
    return call;
}

// Needs a bound call, as the type and operation are read without a check. The node's path appears
// only while both node and component are alive. A constant shows as its value, as in "(true)", and
// event arguments show as the operation's parameter list.
std::string Call::Describe() const {
    const Node* node = TargetNode();
    std::string arguments = "()";
    if (_passing == Passing::Constant) {
        arguments = "(" + DescribeConstant(_constant) + ")";
    } else if (_passing == Passing::EventArguments) {
        arguments = _operation->Parameters();
    }
    return (node && LiveTarget() ? node->Path() : std::string("(destroyed)")) + " " + _type->Name() + "." +
           _operation->Name() + arguments;
}

}  // namespace engine
