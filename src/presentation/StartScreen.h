#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

// The first screen of a new player: its one button starts the game.
class StartScreen : public engine::LogicComponent {
public:
    void SendPost();  // raises GameStartEvent, then TapToPlayAction
    void SetGameButton(engine::Button& button) { _gameButton = button; }

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<StartScreen>& t) {
        t.Field("_gameButton", &StartScreen::_gameButton).Operation("SendPost", &StartScreen::SendPost);
    }

private:
    engine::Ref<engine::Button> _gameButton;
    engine::EventHandle _click;
};
