/*
 * Shows tutorial messages in answer to two gameplay events, one carrying a text and one asking to
 * hide it. ShowMessage fills the text and starts a sequence that turns the panel on, waits and
 * turns it off again. The id in _showing ties the calls together: whoever changes the panel first
 * stops the sequence it names, so at most one timer works on the panel. The subscriptions last
 * from OnActivate to OnDeactivate.
 */
#include "tutorial/FtueScreen.h"

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

void FtueScreen::ShowMessage(const std::string& message) {
    // Without this the older timer would cut the new text short: with a time of 5 s, a message at
    // 0 s and another at 3 s, the panel would close at 5 s instead of 8 s.
    StopSequence(_showing);
    SetPanelActive(false);
    if (engine::Text* text = _messageText.Get()) {
        text->SetText(message);
    }
    _showing = StartSequence(Co_ShowMessage());
}

void FtueScreen::HideMessage() {
    // Stopping comes before the id is cleared, since the id is the only hold on the running
    // sequence.
    StopSequence(_showing);
    _showing = {};
    SetPanelActive(false);
}

engine::Sequence FtueScreen::Co_ShowMessage() {
    SetPanelActive(true);
    co_await engine::Wait(_textTime);
    SetPanelActive(false);
}

void FtueScreen::SetPanelActive(bool active) {
    if (engine::Node* panel = _ftueMessageScreen.Get()) {
        panel->SetActive(active);
    }
}

void FtueScreen::Start() {
    // A missing panel or text is only reported here; the other methods test each reference before
    // use, so play goes on.
    if (!_ftueMessageScreen) {
        engine::LogError(Where() + ": _ftueMessageScreen is not set; no tutorial message is shown");
    }
    if (!_messageText) {
        engine::LogError(Where() + ": _messageText is not set; the tutorial's panel shows no text");
    }
}

void FtueScreen::OnActivate() {
    GameplayEvents::FtueMessageAction.Subscribe(this, &FtueScreen::ShowMessage);
    GameplayEvents::FtueHideEvent.Subscribe(this, &FtueScreen::HideMessage);
}

void FtueScreen::OnDeactivate() {
    GameplayEvents::FtueMessageAction.Unsubscribe(this, &FtueScreen::ShowMessage);
    GameplayEvents::FtueHideEvent.Unsubscribe(this, &FtueScreen::HideMessage);
}

std::string FtueScreen::Where() const {
    return "FtueScreen on node '" + GetNode().Path() + "' of scene '" + GetScene().Name() + "'";
}

void FtueScreen::Describe(engine::TypeInfo<FtueScreen>& t) {
    t.Field("_ftueMessageScreen", &FtueScreen::_ftueMessageScreen)
        .Field("_messageText", &FtueScreen::_messageText)
        .Field("_textTime", &FtueScreen::_textTime);
}
