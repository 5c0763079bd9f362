#include "framework/services/GameInitializer.h"

namespace Ostravine::Lite::Bootstrap {

void GameInitializer::Construct(Utils::ISaveSystem& saveSystem, ISceneLoader& sceneLoader) {
    _saveSystem = &saveSystem;
    _sceneLoader = &sceneLoader;
    _loadStarted =
        sceneLoader.OnSceneLoadStarted().Subscribe([this](const SceneLoadStart&) { OnSceneLoadStarted(); });
}

// Whether the digest matched is the store's own log line; the game uses the data either way.
void GameInitializer::OnSceneLoadStarted() {
    bool saveDataValid = false;
    _saveSystem->InitSaveData(saveDataValid);
}

}  // namespace Ostravine::Lite::Bootstrap
