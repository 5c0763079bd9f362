#include "characters/StateMachine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

StateMachine::StateMachine(int nStates, bool debug)
    : _debug(debug),
      _onEnterFunc(static_cast<std::size_t>(std::max(nStates, 0))),
      _onExitFunc(_onEnterFunc.size()),
      _onUpdateFunc(_onEnterFunc.size()),
      _onFixedUpdateFunc(_onEnterFunc.size()) {}

std::size_t StateMachine::CheckedIndex(std::int32_t state) const {
    if (state < 0 || static_cast<std::size_t>(state) >= _onEnterFunc.size()) {
        throw std::out_of_range("StateMachine: state " + std::to_string(state) + " is outside 0.." +
                                std::to_string(static_cast<long>(_onEnterFunc.size()) - 1));
    }
    return static_cast<std::size_t>(state);
}

void StateMachine::RegisterStateIndex(std::int32_t state, Function onEnter, Function onUpdate,
                                      Function onExit, Function onFixedUpdate) {
    const std::size_t index = CheckedIndex(state);
    _onEnterFunc[index] = std::move(onEnter);
    _onUpdateFunc[index] = std::move(onUpdate);
    _onExitFunc[index] = std::move(onExit);
    _onFixedUpdateFunc[index] = std::move(onFixedUpdate);
}

void StateMachine::SetStateIndex(std::int32_t state) {
    _nextState = state;
    if (_debug) {
        engine::Log("SET From " + std::to_string(_currentState) + " to " + std::to_string(_nextState));
    }
}

void StateMachine::Update() {
    _timer += engine::Time::DeltaTime();
    if (_currentState != _nextState) {
        Transition();
    }
    if (_currentState >= 0) {
        Execute(_onUpdateFunc[static_cast<std::size_t>(_currentState)]);
    }
}

// The exit callback may ask for another state; the target is read after it, so that request is the one
// entered now. A target outside the machine is refused before anything of the switch happens.
void StateMachine::Transition() {
    CheckedIndex(_nextState);
    if (_currentState >= 0) {
        Execute(_onExitFunc[static_cast<std::size_t>(_currentState)]);
    }
    const std::size_t next = CheckedIndex(_nextState);
    if (_debug) {
        engine::Log("From " + std::to_string(_currentState) + " to " + std::to_string(_nextState));
    }
    _lastState = _currentState;
    _currentState = _nextState;
    Execute(_onEnterFunc[next]);
    // After the enter callback, so that it still reads the time of the state it replaces.
    _timer = 0.f;
    _fixedTime = 0.f;
}

void StateMachine::FixedUpdate() {
    if (_currentState < 0) {
        return;
    }
    _fixedTime += engine::Time::FixedDeltaTime();
    Execute(_onFixedUpdateFunc[static_cast<std::size_t>(_currentState)]);
}

void StateMachine::Execute(const Function& func) {
    if (func) {
        func();
    }
}
