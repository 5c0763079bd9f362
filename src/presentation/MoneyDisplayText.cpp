#include "presentation/MoneyDisplayText.h"

#include "core/GameManager.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

// Injection reaches a counter on a screen that is still hidden, before its first activation, so the
// label is looked up here rather than at creation.
void MoneyDisplayText::Construct(GameManager& gameManager) {
    if (!_moneyText) {
        _moneyText = GetComponent<engine::Text>();
    }
    _gameManager = &gameManager;
    gameManager.OnMoneyChanged.Subscribe(this, &MoneyDisplayText::OnMoneyChanged);
    _text.emplace(_moneyText.Get(), "{0}");
    // The balance a scene starts with is shown at once, not counted up to from zero.
    _text->SetCurrent(static_cast<float>(gameManager.Money()));
}

void MoneyDisplayText::OnMoneyChanged(int money) {
    if (!_text) {
        return;
    }
    // Two counts at once would fight over the text, each writing its own value every frame.
    _tween.Kill();
    _tween = engine::Tween::Float(_text->GetCurrent(), static_cast<float>(money), kCountSeconds,
                                  engine::Ease::OutCirc, [this](float value) { _text->SetCurrent(value); })
                 .For(GetNode());
}

void MoneyDisplayText::OnDestroy() {
    _tween.Kill();
    if (GameManager* gameManager = _gameManager.Get()) {
        gameManager->OnMoneyChanged.Unsubscribe(this, &MoneyDisplayText::OnMoneyChanged);
    }
}

void MoneyDisplayText::Describe(engine::TypeInfo<MoneyDisplayText>& t) {
    t.Field("_moneyText", &MoneyDisplayText::_moneyText).Inject(&MoneyDisplayText::Construct);
}
