/*
 * Passes the level manager that the scene's content refers to on to the container by reference;
 * when none is set, it logs an error naming the node and binds nothing.
 */
#include "core/LevelManagerInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "unlockables/LevelManager.h"

void LevelManagerInstaller::InstallBindings(engine::di::Container& container) {
    // Left unbound, injection names every component that needed it.
    if (!_levelManager) {
        engine::LogError("LevelManagerInstaller on " + GetNode().Name() + ": _levelManager is not set");
        return;
    }
    container.BindInstance(*_levelManager);
}

void LevelManagerInstaller::Describe(engine::TypeInfo<LevelManagerInstaller>& t) {
    t.Field("_levelManager", &LevelManagerInstaller::_levelManager);
}
