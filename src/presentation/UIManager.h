#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Node;
}
class FTUEController;
class UINavigationController;

// Switches the full screens in answer to the gameplay events: the start screen until the tutorial
// fight is won, then the game screen, the end screen when a level is complete, the shop over the game
// screen and the loading screen when the level reloads.
class UIManager : public engine::LogicComponent {
public:
    static constexpr const char* TUTORIAL_FIGHT_ID = "tutorial_fight_completed";
    static bool ShopOpen;  // the bats wait while the shop is open

    void Construct(UINavigationController& navigationController, FTUEController& ftueController);

    void SetScreens(engine::Node& start, engine::Node& game, engine::Node& end, engine::Node& shop,
                    engine::Node& loading);  // what the editor assigns

    void EnableGameScreen();
    void EnableEndScreen();
    void EnableLoadingScreen();
    void OpenShop();
    void CloseShop();

    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<UIManager>& t);

private:
    void PushScreen(const engine::Ref<engine::Node>& screen);

    engine::Ref<engine::Node> _startScreen;
    engine::Ref<engine::Node> _gameScreen;
    engine::Ref<engine::Node> _endScreen;
    engine::Ref<engine::Node> _shopScreen;
    engine::Ref<engine::Node> _loadingScreen;
    UINavigationController* _uiNavigationController = nullptr;
    engine::Ref<FTUEController> _ftueController;                 // kept, not read here
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // injected; project scope
};
