/*
 * Hands the InputSystem set in content to the scene's container, from which listeners such as
 * DragControl receive it by injection.
 */
#include "player/InputSystemInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

void InputSystemInstaller::InstallBindings(engine::di::Container& container) {
    // Left unbound, injection names every listener that needed it.
    if (!_inputSystem) {
        engine::LogError("InputSystemInstaller on " + GetNode().Name() + ": _inputSystem is not set");
        return;
    }
    container.BindInstance(*_inputSystem);
}

void InputSystemInstaller::Describe(engine::TypeInfo<InputSystemInstaller>& t) {
    t.Field("_inputSystem", &InputSystemInstaller::_inputSystem);
}
