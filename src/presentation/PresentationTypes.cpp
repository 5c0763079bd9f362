/*
 * Ties the presentation types to the names by which content refers to them. The names are plain
 * strings, separate from the C++ identifiers: renaming a class does not change its string, and
 * changing a string cuts off content that still uses the old one.
 */
#include "presentation/PresentationTypes.h"

#include "engine/content/TypeRegistry.h"
#include "presentation/AutoDeactivate.h"
#include "presentation/BillBoard.h"
#include "presentation/MoneyDisplayText.h"
#include "presentation/ParticleDataBase.h"
#include "presentation/ParticlePooler.h"
#include "presentation/PlayerMoneyDisplay.h"
#include "presentation/PriceTag.h"
#include "presentation/ProgressView.h"
#include "presentation/ScaleAnimations.h"
#include "presentation/ShowFps.h"
#include "presentation/StartScreen.h"
#include "presentation/UIManager.h"
#include "presentation/UINavigationController.h"
#include "presentation/VFXManager.h"
#include "presentation/WorldPositionTracker.h"

// Run this before loading content that uses these names. A new component needs its header above
// and a line here.
void RegisterPresentationTypes() {
    // Registered as an asset because it is a plain struct of data, not a component on a node. Its
    // PoolObject rows get no line of their own, as they are reached through the Particles field.
    engine::RegisterAssetType<ParticleDataBase>("ParticleDataBase");
    engine::RegisterComponentType<ParticlePooler>("ParticlePooler");
    engine::RegisterComponentType<VFXManager>("VFXManager");
    engine::RegisterComponentType<UINavigationController>("UINavigationController");
    engine::RegisterComponentType<UIManager>("UIManager");
    engine::RegisterComponentType<StartScreen>("StartScreen");
    engine::RegisterComponentType<ProgressView>("ProgressView");
    engine::RegisterComponentType<MoneyDisplayText>("MoneyDisplayText");
    engine::RegisterComponentType<PlayerMoneyDisplay>("PlayerMoneyDisplay");
    engine::RegisterComponentType<PriceTag>("PriceTag");
    engine::RegisterComponentType<BillBoard>("BillBoard");
    engine::RegisterComponentType<WorldPositionTracker>("WorldPositionTracker");
    engine::RegisterComponentType<ShowFps>("ShowFps");
    engine::RegisterComponentType<AutoDeactivate>("AutoDeactivate");
    // BaseAnimation is not registered itself; both animations take in its description through
    // `Base<BaseAnimation>()`.
    engine::RegisterComponentType<ScaleStepAnim>("ScaleStepAnim");
    engine::RegisterComponentType<ScaleStepUpAnimation>("ScaleStepUpAnimation");
}
