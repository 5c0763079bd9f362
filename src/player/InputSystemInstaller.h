#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"
#include "player/InputSystem.h"

// Binds the scene's one InputSystem for the joystick and the other touch listeners.
class InputSystemInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<InputSystemInstaller>& t);

private:
    engine::Ref<InputSystem> _inputSystem;
};
