#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/rx/Subscription.h"
#include "framework/save/ISaveSystem.h"
#include "framework/services/ISceneLoader.h"

namespace Ostravine::Lite::Bootstrap {

// Loads the save store as soon as the game scene begins to load, so that the store is filled before
// any component of that scene runs.
class GameInitializer : public engine::LogicComponent {
public:
    // ---- Injection -----------------------------------------------------------------
    // Subscribes here rather than in Start: injection ends before any first-frame step of the scene,
    // so the publication cannot come before the subscription, whatever order the Starts run in.
    void Construct(Utils::ISaveSystem& saveSystem, ISceneLoader& sceneLoader);

    static void Describe(engine::TypeInfo<GameInitializer>& t) { t.Inject(&GameInitializer::Construct); }

private:
    void OnSceneLoadStarted();

    Utils::ISaveSystem* _saveSystem = nullptr;
    ISceneLoader* _sceneLoader = nullptr;
    engine::rx::Subscription _loadStarted;
};

}  // namespace Ostravine::Lite::Bootstrap
