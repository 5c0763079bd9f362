/*
 * Turns a click on the start button into the two start events, keeping the handle from Start so
 * that OnDestroy can remove that subscription.
 */
#include "presentation/StartScreen.h"

#include "core/GameplayEvents.h"

void StartScreen::SendPost() {
    GameplayEvents::SendGameStartEvent();
    GameplayEvents::SendTapToPlayEvent();
}

void StartScreen::Start() {
    if (engine::Button* button = _gameButton.Get()) {
        _click = button->onClick.Subscribe([this] { SendPost(); });
    }
}

void StartScreen::OnDestroy() {
    if (engine::Button* button = _gameButton.Get()) {
        button->onClick.Unsubscribe(_click);
    }
}
