#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentResult.h"
#include "engine/content/OperationTable.h"
#include "engine/content/ReadContext.h"
#include "engine/content/RemapTable.h"
#include "engine/content/WriteContext.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class ComponentTypeInfo;
class Node;

// What an event hands its handlers, to match it with operations when a call is wired.
struct CallSignature {
    const std::type_info& type;  // typeid(void(D...)) of the decayed arguments
    std::string parameters;      // "(bool)", for messages
};

// One call content wired into an event: an operation of one component, made with the event's own
// arguments, with a constant, or with nothing. Everything is looked up when the call is read, copied or
// wired, never when it is made: a raise only checks that the target still lives and calls it, so a
// destroyed target is skipped and costs nothing else.
class Call {
public:
    enum class Passing {
        Nothing,         // the operation takes no arguments; the event's are dropped
        EventArguments,  // the operation takes exactly the event's arguments
        Constant,        // the operation takes the call's one constant
    };

    // ---- Making --------------------------------------------------------------------
    // An array of {"ref": "<node id>", "component": "<type>", "operation": "<name>", "argument": v};
    // "argument" is optional. A call naming a node, type or operation the file does not have, or an
    // operation the event cannot make, fails as a value naming nothing known.
    static bool ReadList(const nlohmann::json& value, std::vector<Call>& out, const CallSignature& event,
                         ReadContext& context);
    static nlohmann::json WriteList(const std::vector<Call>& calls, WriteContext& context);
    // The calls of a copy: targets inside the copied trees become the copies' objects, others stay.
    static std::vector<Call> RemapList(const std::vector<Call>& calls, const RemapTable& remap);
    // A call wired by code to `target`, whose type must be registered.
    static ContentResult<Call> Make(Component& target, std::string_view operation, CallArgument constant,
                                    const CallSignature& event);

    // ---- Reading -------------------------------------------------------------------
    Component* LiveTarget() const { return _component.Get(); }  // null once the target is destroyed
    Node* TargetNode() const { return _node.Get(); }
    const ComponentTypeInfo& ComponentType() const { return *_type; }
    const OperationBase& Operation() const { return *_operation; }
    Passing Passes() const { return _passing; }
    const CallArgument& Constant() const { return _constant; }
    std::string Describe() const;  // "Game/UI/Money ScaleStepAnim.Play()"

private:
    Call() = default;

    static bool ReadOne(const nlohmann::json& value, std::vector<Call>& out, const CallSignature& event,
                        ReadContext& context);
    static bool ReadTarget(const nlohmann::json& value, Call& call, ReadContext& context);
    static bool ReadConstant(const nlohmann::json& value, std::size_t kind, CallArgument& out,
                             ReadContext& context);
    // Picks the operation and how it is passed its arguments; a reason when it does not fit.
    std::string Bind(std::string_view operation, bool hasConstant, const CallSignature& event);

    Ref<Node> _node;
    Ref<Component> _component;
    const ComponentTypeInfo* _type = nullptr;
    const OperationBase* _operation = nullptr;
    Passing _passing = Passing::Nothing;
    CallArgument _constant;
};

}  // namespace engine
