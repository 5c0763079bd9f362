#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"

class UINavigationController;

// Binds the scene's screen stack for the screens and the tutorial.
class UINavigationInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<UINavigationInstaller>& t);

private:
    engine::Ref<UINavigationController> _navigationController;
};
