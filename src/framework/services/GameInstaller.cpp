/*
 * Builds the save store inside the container and hands it out twice: to injection as
 * `ISaveSystem`, and to the debug options as a plain pointer.
 */
#include "framework/services/GameInstaller.h"

#include "debug/DebugOptions.h"
#include "engine/core/World.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneManager.h"
#include "framework/save/SaveSystemJson.h"

namespace Ostravine::Lite::Bootstrap {

GameInstaller::~GameInstaller() {
    // Takes back the pointers given out in `InstallBindings`, so the debug options don't keep the
    // address of a store that goes away with this installer.
    DebugOptions::AddFrameworkLiteDependencies(nullptr);
    DebugOptions::AddSceneManager(nullptr);
}

void GameInstaller::InstallBindings(engine::di::Container& container) {
    auto& saveSystem = container.Emplace<Utils::SaveSystemJson>(kSaveFileName, true, kSaveCooldownSeconds,
                                                                Utils::UseHash::Yes);
    container.Bind<Utils::ISaveSystem>(saveSystem);
    DebugOptions::AddFrameworkLiteDependencies(&saveSystem);
    DebugOptions::AddSceneManager(&_world.Service<engine::SceneManager>());
    container.BindInstance(_world.Service<engine::rx::MessageBroker>());
}

}  // namespace Ostravine::Lite::Bootstrap
