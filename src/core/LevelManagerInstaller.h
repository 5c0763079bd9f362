#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"

class LevelManager;

// Binds the scene's unlock registry, for scenes that do without the main installer.
class LevelManagerInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<LevelManagerInstaller>& t);

private:
    engine::Ref<LevelManager> _levelManager;
};
