#pragma once

#include "engine/di/Installer.h"

namespace engine {
class World;
}

namespace Ostravine::Lite::Bootstrap {

// The project installer of the framework: the main save store ("SaveData", writes at most once a
// second of real time unless forced, digest on) as the one `ISaveSystem`, and the world's default
// message broker. Both live for the whole run. The debug options get the store to wipe, and the scene
// loader to start the game anew after a wipe, for as long as the installer lives, which is as long as
// the store.
class GameInstaller : public engine::di::Installer {
public:
    static constexpr const char* kSaveFileName = "SaveData";
    static constexpr float kSaveCooldownSeconds = 1.f;

    explicit GameInstaller(engine::World& world) : _world(world) {}
    ~GameInstaller() override;
    GameInstaller(const GameInstaller&) = delete;
    GameInstaller& operator=(const GameInstaller&) = delete;

    void InstallBindings(engine::di::Container& container) override;

private:
    engine::World& _world;
};

}  // namespace Ostravine::Lite::Bootstrap
