#pragma once

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"

namespace Ostravine::GameName {
class ItemDatabase;
}
class GameManager;
class LevelManager;

namespace Ostravine::Lite::Bootstrap {

// Binds the game scene's shared instances: its one game manager, its unlock registry and the item
// catalogue, so that the player, the stacks and the renderers of the scene all meet the same ones.
class GameSceneInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<GameSceneInstaller>& t);

private:
    engine::Ref<GameManager> _gameManager;
    engine::Ref<LevelManager> _levelManager;
    engine::AssetRef<Ostravine::GameName::ItemDatabase> _itemDatabase;
};

}  // namespace Ostravine::Lite::Bootstrap
