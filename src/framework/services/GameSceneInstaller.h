#pragma once

#include <memory>
#include <string>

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
// The catalogue is read here rather than as an asset reference of the scene, so that a broken
// catalogue is reported and leaves an empty one instead of stopping the whole scene from loading.
class GameSceneInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<GameSceneInstaller>& t);

private:
    void BindItemDatabase(engine::di::Container& container);

    engine::Ref<GameManager> _gameManager;
    engine::Ref<LevelManager> _levelManager;
    std::string _itemDatabase;  // resource path of the catalogue asset
    std::shared_ptr<const Ostravine::GameName::ItemDatabase> _loadedDatabase;
};

}  // namespace Ostravine::Lite::Bootstrap
