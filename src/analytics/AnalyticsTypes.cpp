/*
 * Registers the analytics components and data assets with the engine, each under a string name of
 * its own, so that renaming a class leaves its registered name alone.
 */
#include "analytics/AnalyticsTypes.h"

#include "analytics/AnalyticsInitializer.h"
#include "analytics/AnalyticsInitializerWrapper.h"
#include "analytics/AnalyticsMainSceneInstaller.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/GameAnalyticsService.h"
#include "analytics/IdfaAuthorizationInfoContainer.h"
#include "engine/content/TypeRegistry.h"

void RegisterAnalyticsTypes() {
    using namespace Ostravine::Analytics;
    engine::RegisterComponentType<AnalyticsInitializer>("AnalyticsInitializer");
    engine::RegisterComponentType<AnalyticsInitializerWrapper>("AnalyticsInitializerWrapper");
    engine::RegisterComponentType<AnalyticsMainSceneInstaller>("AnalyticsMainSceneInstaller");
    engine::RegisterComponentType<GameAnalyticsService>("GameAnalyticsService");
    engine::RegisterAssetType<AnalyticsSettings>("AnalyticsSettings");
    // The registered name leaves out the nested namespace, so it has to be unique without it.
    engine::RegisterAssetType<IdfaAuthorization::IdfaAuthorizationInfoContainer>(
        "IdfaAuthorizationInfoContainer");
}
