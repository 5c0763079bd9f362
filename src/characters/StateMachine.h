#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

// A character's behaviour as integer-numbered states with enter, update, exit and physics-step
// callbacks. Not a component: its owner registers the states once and steps it, a non-player character
// in every physics step, the vampire once per frame after all frame updates.
//
// A state is given as a value of the owner's own enumeration (or as its integer); valid values are
// 0 .. nStates-1. A value outside them is a programming error and throws std::out_of_range, when the
// callbacks are stored or at the transition that would enter it, and then nothing changes.
class StateMachine {
public:
    using Function = std::function<void()>;

    StateMachine(int nStates, bool debug);

    template <class State>
    void RegisterState(State state, Function onEnter, Function onUpdate, Function onExit,
                       Function onFixedUpdate) {
        RegisterStateIndex(ToIndex(state), std::move(onEnter), std::move(onUpdate), std::move(onExit),
                           std::move(onFixedUpdate));
    }
    // Only records the request: the transition happens in the next Update.
    template <class State>
    void SetState(State state) {
        SetStateIndex(ToIndex(state));
    }
    template <class State>
    bool IsState(State state) const {  // the running state, not a pending request
        return _currentState == ToIndex(state);
    }

    std::int32_t GetState() const { return _currentState; }  // -1 before the first transition
    std::int32_t GetLastState() const { return _lastState; }
    float GetStateTime() const { return _timer; }           // seconds in the state, by Update
    float GetStateTimeFixed() const { return _fixedTime; }  // seconds in the state, by FixedUpdate

    void Update();       // time, then at most one transition, then the state's update callback
    void FixedUpdate();  // the state's physics-step callback; never a transition

private:
    template <class State>
    static std::int32_t ToIndex(State state) {
        static_assert(std::is_enum_v<State> || std::is_integral_v<State>, "a state is an enumeration value");
        return static_cast<std::int32_t>(state);
    }

    void RegisterStateIndex(std::int32_t state, Function onEnter, Function onUpdate, Function onExit,
                            Function onFixedUpdate);
    void SetStateIndex(std::int32_t state);
    void Transition();
    std::size_t CheckedIndex(std::int32_t state) const;
    static void Execute(const Function& func);

    std::int32_t _currentState = -1;
    std::int32_t _nextState = -1;
    std::int32_t _lastState = -1;
    bool _debug;
    std::vector<Function> _onEnterFunc;
    std::vector<Function> _onExitFunc;
    std::vector<Function> _onUpdateFunc;
    std::vector<Function> _onFixedUpdateFunc;
    float _timer = 0.f;
    float _fixedTime = 0.f;
};
