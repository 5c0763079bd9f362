/*
 * Puts the scene's shared objects into the container before injection uses them. The two scene
 * references are bound if set and logged if not, while the catalogue is loaded from its path and
 * replaced by an empty one when the load fails. No failure handled here stops the installation;
 * each one leaves an error in the log.
 */
#include "framework/services/GameSceneInstaller.h"

#include <string>

#include "core/GameManager.h"
#include "engine/content/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "items/ItemDatabase.h"
#include "unlockables/LevelManager.h"

namespace Ostravine::Lite::Bootstrap {

namespace {

void ReportUnset(const engine::Node& node, const char* field) {
    engine::LogError("GameSceneInstaller on " + node.Name() + ": " + field + " is not set");
}

}  // namespace

void GameSceneInstaller::InstallBindings(engine::di::Container& container) {
    // Whatever is missing stays unbound, so that injection also names each component that needed it.
    if (_gameManager) {
        container.BindInstance(*_gameManager);
    } else {
        ReportUnset(GetNode(), "_gameManager");
    }
    if (_levelManager) {
        container.BindInstance(*_levelManager);
    } else {
        ReportUnset(GetNode(), "_levelManager");
    }
    BindItemDatabase(container);
}

void GameSceneInstaller::BindItemDatabase(engine::di::Container& container) {
    auto loaded = engine::LoadAsset<Ostravine::GameName::ItemDatabase>(_itemDatabase);
    if (!loaded) {
        engine::LogError(
            "GameSceneInstaller on " + GetNode().Name() + ": _itemDatabase \"" + _itemDatabase +
            "\" cannot be read, the scene goes on with an empty catalogue: " + loaded.Error().ToString());
        // Unlike the two references above, the catalogue is bound even on failure, so components
        // that inject it still get an object, one without items.
        container.Emplace<Ostravine::GameName::ItemDatabase>();
        return;
    }
    // The container is given only a reference, so this member holds a share of the loaded asset
    // for as long as the installer exists.
    _loadedDatabase = loaded.Value();
    // The catalogue is only read, but its users take it by plain reference.
    container.BindInstance(const_cast<Ostravine::GameName::ItemDatabase&>(*_loadedDatabase));
}

void GameSceneInstaller::Describe(engine::TypeInfo<GameSceneInstaller>& t) {
    t.Field("_gameManager", &GameSceneInstaller::_gameManager)
        .Field("_levelManager", &GameSceneInstaller::_levelManager)
        .Field("_itemDatabase", &GameSceneInstaller::_itemDatabase);
}

}  // namespace Ostravine::Lite::Bootstrap
