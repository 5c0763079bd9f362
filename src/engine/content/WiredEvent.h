#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/content/Call.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Event.h"

namespace engine {

// An event that content can wire calls into as well as code subscribing to it: a component field
// described like any other (`t.Field("onClick", &Button::onClick)`) whose JSON is a list of calls.
//
// A raise runs the code subscribers first, in their order, then the wired calls, in theirs. A call
// whose target was destroyed is skipped. Raising through a plain `Event<Args...>&` reaches the code
// subscribers only, so the owner raises the wired event itself. Content does not rewire an event while
// it is being raised.
template <class... Args>
class WiredEvent : public Event<Args...> {
public:
    WiredEvent() = default;

    void Raise(Args... args) const;

    // ---- Wired calls ---------------------------------------------------------------
    const std::vector<Call>& Calls() const { return _calls; }
    void SetCalls(std::vector<Call> calls) { _calls = std::move(calls); }
    // Adds a call to `operation` of `target` (a registered type) from code, as content would wire it.
    ContentStatus Wire(Component& target, std::string_view operation, CallArgument constant = {});

    static const CallSignature& Signature();

private:
    std::vector<Call> _calls;
};

template <class... Args>
struct FieldCodec<WiredEvent<Args...>> {
    static constexpr bool kRemaps = true;
    static bool Read(const nlohmann::json& value, WiredEvent<Args...>& out, ReadContext& context) {
        std::vector<Call> calls;
        if (!Call::ReadList(value, calls, WiredEvent<Args...>::Signature(), context)) {
            return false;
        }
        out.SetCalls(std::move(calls));
        return true;
    }
    static nlohmann::json Write(const WiredEvent<Args...>& value, WriteContext& context) {
        return Call::WriteList(value.Calls(), context);
    }
    static void Copy(const WiredEvent<Args...>& source, WiredEvent<Args...>& target,
                     const RemapTable& remap) {
        target.SetCalls(Call::RemapList(source.Calls(), remap));
    }
    static const std::vector<Call>* Calls(const WiredEvent<Args...>& value) { return &value.Calls(); }
};

// ---- Template definitions ----------------------------------------------------------

template <class... Args>
void WiredEvent<Args...>::Raise(Args... args) const {
    Event<Args...>::Raise(args...);
    for (const Call& call : _calls) {
        Component* target = call.LiveTarget();
        if (!target) {
            continue;
        }
        switch (call.Passes()) {
            case Call::Passing::EventArguments:
                // Bound only when the operation's signature is the event's, so it is this kind.
                static_cast<const OperationFor<std::decay_t<Args>...>&>(call.Operation())
                    .InvokeWith(*target, args...);
                break;
            case Call::Passing::Constant:
                call.Operation().InvokeConstant(*target, call.Constant());
                break;
            case Call::Passing::Nothing:
                call.Operation().Invoke(*target);
                break;
        }
    }
}

template <class... Args>
ContentStatus WiredEvent<Args...>::Wire(Component& target, std::string_view operation,
                                        CallArgument constant) {
    auto made = Call::Make(target, operation, std::move(constant), Signature());
    if (!made) {
        return made.Error();
    }
    _calls.push_back(std::move(made.Value()));
    return {};
}

template <class... Args>
const CallSignature& WiredEvent<Args...>::Signature() {
    static const CallSignature signature = [] {
        std::string names;
        ((names += (names.empty() ? "" : ", ") + ParameterTypeName(typeid(std::decay_t<Args>))), ...);
        return CallSignature{typeid(void(std::decay_t<Args>...)), "(" + names + ")"};
    }();
    return signature;
}

}  // namespace engine
