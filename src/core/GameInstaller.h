#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"

class GameManager;

// Binds the scene's game manager, for scenes that do without the main installer.
class GameInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<GameInstaller>& t);

private:
    engine::Ref<GameManager> _gameManager;
};
