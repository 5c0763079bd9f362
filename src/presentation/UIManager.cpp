/*
 * Answers gameplay events by pushing screens on the navigation stack or by toggling nodes
 * directly. The start, game and end screens go through PushScreen and replace one another there,
 * while the shop and loading screens bypass the stack and leave its top as it is. Events are heard
 * between OnActivate and OnDeactivate, which have to stay in step. Construct has to run before
 * Start, or the first screen is not pushed. ShopOpen is static, so its value is shared by all
 * instances.
 */
#include "presentation/UIManager.h"

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"
#include "presentation/UINavigationController.h"
#include "tutorial/FTUEController.h"

bool UIManager::ShopOpen = false;

// The navigation controller is kept as a plain pointer and not owned; it has to outlive the calls
// to PushScreen.
void UIManager::Construct(UINavigationController& navigationController, FTUEController& ftueController) {
    _uiNavigationController = &navigationController;
    _ftueController = &ftueController;
}

void UIManager::SetScreens(engine::Node& start, engine::Node& game, engine::Node& end, engine::Node& shop,
                           engine::Node& loading) {
    _startScreen = start;
    _gameScreen = game;
    _endScreen = end;
    _shopScreen = shop;
    _loadingScreen = loading;
}

// Push runs with its defaults, so the current top is popped and the new screen takes its place
// instead of piling up. Without a controller the call is ignored; an unset or vanished screen is
// logged.
void UIManager::PushScreen(const engine::Ref<engine::Node>& screen) {
    if (!_uiNavigationController) {
        return;
    }
    if (engine::Node* node = screen.Get()) {
        _uiNavigationController->Push(*node);
    } else {
        engine::LogError("UIManager on " + GetNode().Name() + ": a screen to show is not set");
    }
}

void UIManager::EnableGameScreen() {
    PushScreen(_gameScreen);
}

void UIManager::EnableEndScreen() {
    PushScreen(_endScreen);
}

void UIManager::EnableLoadingScreen() {
    if (engine::Node* loading = _loadingScreen.Get()) {
        loading->SetActive(true);
    }
}

void UIManager::OpenShop() {
    if (engine::Node* shop = _shopScreen.Get()) {
        shop->SetActive(true);
    }
    // Set even when no shop node is assigned: the flag and the movement lock follow the event, not
    // the screen.
    ShopOpen = true;
    GameplayEvents::SendToggleMovementAction(false);
}

void UIManager::CloseShop() {
    if (engine::Node* shop = _shopScreen.Get()) {
        shop->SetActive(false);
    }
    ShopOpen = false;
    GameplayEvents::SendToggleMovementAction(true);
}

void UIManager::OnActivate() {
    GameplayEvents::GameStartEvent.Subscribe(this, &UIManager::EnableGameScreen);
    GameplayEvents::LevelCompleteEvent.Subscribe(this, &UIManager::EnableEndScreen);
    GameplayEvents::OpenShopEvent.Subscribe(this, &UIManager::OpenShop);
    GameplayEvents::CloseShopEvent.Subscribe(this, &UIManager::CloseShop);
    GameplayEvents::ReloadLevel.Subscribe(this, &UIManager::EnableLoadingScreen);
}

void UIManager::OnDeactivate() {
    // A subscription added in OnActivate needs its counterpart here, with the same object and
    // method, or the handler stays registered.
    GameplayEvents::GameStartEvent.Unsubscribe(this, &UIManager::EnableGameScreen);
    GameplayEvents::LevelCompleteEvent.Unsubscribe(this, &UIManager::EnableEndScreen);
    GameplayEvents::OpenShopEvent.Unsubscribe(this, &UIManager::OpenShop);
    GameplayEvents::CloseShopEvent.Unsubscribe(this, &UIManager::CloseShop);
    GameplayEvents::ReloadLevel.Unsubscribe(this, &UIManager::EnableLoadingScreen);
}

void UIManager::Start() {
    // With no save system or no stored value the fight counts as not won, which leads to the start
    // screen.
    const bool fightWon = _saveSystem && _saveSystem->GetValue<bool>(TUTORIAL_FIGHT_ID, false);
    if (fightWon) {
        // The start event's own handler pushes the game screen too; the second push leaves it alone
        // on the stack.
        GameplayEvents::SendGameStartEvent();
        GameplayEvents::SendTapToPlayEvent();
        // The pop inside this push hides the game screen after the wait, but the same sequence
        // then activates the top, which is that same node, so it ends up visible.
        EnableGameScreen();
    } else {
        PushScreen(_startScreen);
    }
}

// The shop dies with the scene; a flag left set would keep the next scene's bats waiting for good.
void UIManager::OnDestroy() {
    ShopOpen = false;
}

void UIManager::Describe(engine::TypeInfo<UIManager>& t) {
    t.Field("_startScreen", &UIManager::_startScreen)
        .Field("_gameScreen", &UIManager::_gameScreen)
        .Field("_endScreen", &UIManager::_endScreen)
        .Field("_shopScreen", &UIManager::_shopScreen)
        .Field("_loadingScreen", &UIManager::_loadingScreen)
        .Operation("EnableGameScreen", &UIManager::EnableGameScreen)
        .Operation("EnableEndScreen", &UIManager::EnableEndScreen)
        .Operation("EnableLoadingScreen", &UIManager::EnableLoadingScreen)
        .Operation("OpenShop", &UIManager::OpenShop)
        .Operation("CloseShop", &UIManager::CloseShop)
        .Injected("_saveSystem", &UIManager::_saveSystem)
        .Inject(&UIManager::Construct);
}
