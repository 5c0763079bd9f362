#include "framework/services/GameStartup.h"

#include <memory>

#include "analytics/AnalyticsInstaller.h"
#include "analytics/AnalyticsTypes.h"
#include "characters/CharactersTypes.h"
#include "core/CoreTypes.h"
#include "debug/DebugOptions.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/World.h"
#include "engine/debug/DebugPanelInput.h"
#include "engine/di/Injector.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiPointerInput.h"
#include "engine/ui/UiTypes.h"
#include "framework/FrameworkTypes.h"
#include "framework/save/PendingSaveWriter.h"
#include "framework/services/GameInstaller.h"
#include "items/ItemsTypes.h"
#include "level/LevelTypes.h"
#include "native/NativeTypes.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "progression/ProgressionTypes.h"
#include "tutorial/TutorialTypes.h"
#include "unlockables/UnlockablesTypes.h"

namespace Ostravine::Lite::Bootstrap {

// Scenes name renderers and cameras with or without a window to draw them.
void GameStartup::RegisterContentTypes() {
    engine::RegisterAnimationTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    RegisterAnalyticsTypes();
    RegisterCoreTypes();
    RegisterCharactersTypes();
    RegisterFrameworkTypes();
    RegisterItemsTypes();
    RegisterLevelTypes();
    RegisterNativeTypes();
    RegisterPlayerTypes();
    RegisterProgressionTypes();
    RegisterUnlockablesTypes();
    RegisterTutorialTypes();
    RegisterPresentationTypes();
    engine::RegisterUiTypes();
    engine::RegisterParticleTypes();
}

void GameStartup::Begin(engine::World& world) {
    RegisterContentTypes();
    auto& scenes = world.Service<engine::SceneManager>();
    scenes.Register(kBootstrapScene, kBootstrapScenePath);
    scenes.Register(kGameScene, kGameScenePath);
    auto& injector = world.Service<engine::di::Injector>();
    injector.AddProjectInstaller(std::make_unique<GameInstaller>(world));
    injector.AddProjectInstaller(std::make_unique<Analytics::AnalyticsInstaller>());
    // Touches reach the UI before the joystick looks at them, so a finger on a button never steers,
    // and the debug panel hears its gesture and its key in every run: window, headless and tests.
    world.Service<engine::UiPointerInput>();
    world.Service<engine::DebugPanelInput>();

    // The writer lives beside the store, outside every scene, so that it is there at each pause and
    // at the quit whatever scene is loaded then.
    engine::Node& writer = world.PersistentScene().CreateNode("PendingSaveWriter");
    writer.AddComponent<Utils::PendingSaveWriter>();
    engine::InjectTree(writer);

    scenes.LoadScene(kBootstrapScene);
    DebugOptions::OnStartup();
}

}  // namespace Ostravine::Lite::Bootstrap
