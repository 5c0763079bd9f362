/*
 * Fills the type registry with the framework's components and data assets, binding each class to
 * the name content uses for it. Components and assets go through different registration calls, and
 * the function keeps no state of its own.
 */
#include "framework/FrameworkTypes.h"

#include "engine/content/TypeRegistry.h"
#include "framework/save/PendingSaveWriter.h"
#include "framework/save/SaveSettings.h"
#include "framework/save/UpgradeLevel.h"
#include "framework/save/UpgradeableTriggerEntitySaver.h"
#include "framework/services/BuildNumberContainer.h"
#include "framework/services/GameInitializer.h"
#include "framework/services/LoadScene.h"
#include "framework/services/MainSceneInstaller.h"
#include "framework/services/OnlyOneInstanceOfThisGameobject.h"
#include "framework/services/SceneLoader.h"
#include "framework/services/SplashScreen.h"
#include "framework/services/TempIconContainer.h"

void RegisterFrameworkTypes() {
    using namespace Ostravine::Lite;
    engine::RegisterComponentType<Utils::PendingSaveWriter>("PendingSaveWriter");
    engine::RegisterComponentType<Utils::UpgradeLevel>("UpgradeLevel");
    engine::RegisterComponentType<Utils::UpgradeableTriggerEntitySaver>("UpgradeableTriggerEntitySaver");
    // The registered name leaves out the namespace, so classes of the same short name in two
    // namespaces would ask for the same entry.
    engine::RegisterComponentType<AntiPattern::OnlyOneInstanceOfThisGameobject>(
        "OnlyOneInstanceOfThisGameobject");
    engine::RegisterComponentType<Bootstrap::SplashScreen>("SplashScreen");
    engine::RegisterComponentType<Bootstrap::SceneLoader>("SceneLoader");
    engine::RegisterComponentType<Bootstrap::GameInitializer>("GameInitializer");
    engine::RegisterComponentType<Bootstrap::MainSceneInstaller>("MainSceneInstaller");
    engine::RegisterComponentType<LoadScene>("LoadScene");
    // From here on the types are data assets, not components that sit on a node, hence the other
    // call.
    engine::RegisterAssetType<Utils::SaveSettings>("SaveSettings");
    engine::RegisterAssetType<Utils::BuildNumberContainer>("BuildNumberContainer");
    engine::RegisterAssetType<Build::TempIconContainer>("TempIconContainer");
}
