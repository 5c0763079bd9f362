#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"

class FTUEController;
class FTUESaveSystem;

// Binds the scene's tutorial controller and step registry for the steps and everyone who holds the
// controller. A scene whose main installer binds the pair carries no injector: a type bound twice is
// a configuration error.
class FTUEInjector : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<FTUEInjector>& t);

private:
    engine::Ref<FTUESaveSystem> _ftueSaveSystem;
    engine::Ref<FTUEController> _ftueController;
};
