/*
 * Binds one GameManager reference into the scene's container, or logs an error naming the node and
 * binds nothing when the reference is unset.
 */
#include "core/GameInstaller.h"

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

void GameInstaller::InstallBindings(engine::di::Container& container) {
    // Left unbound, injection names every component that needed it.
    if (!_gameManager) {
        engine::LogError("GameInstaller on " + GetNode().Name() + ": _gameManager is not set");
        return;
    }
    // The container is handed the existing scene object; no manager is created here.
    container.BindInstance(*_gameManager);
}

void GameInstaller::Describe(engine::TypeInfo<GameInstaller>& t) {
    t.Field("_gameManager", &GameInstaller::_gameManager);
}
