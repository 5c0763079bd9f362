#pragma once

namespace engine {
class World;
}

namespace Ostravine::Lite::Bootstrap {

// What the game does once its world exists: registers the content types, the build list (0 the
// bootstrap scene, 1 the game scene) and the project installers (the framework's, then analytics'),
// hands the touches to the UI and the debug panel, keeps the writer of held-back save changes alive
// for the whole run, and loads the bootstrap scene. From there the bootstrap scene's own components take the
// start-up on.
class GameStartup {
public:
    static constexpr int kBootstrapScene = 0;
    static constexpr int kGameScene = 1;
    static constexpr const char* kBootstrapScenePath = "Scenes/Bootstrap";
    static constexpr const char* kGameScenePath = "Scenes/Game";

    static void Begin(engine::World& world);
    // Every content type the game's files may name, engine and game alike; `Begin` calls it first.
    static void RegisterContentTypes();
};

}  // namespace Ostravine::Lite::Bootstrap
