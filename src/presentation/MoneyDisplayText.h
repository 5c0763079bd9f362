#pragma once

#include <optional>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"
#include "presentation/TweenableText.h"

class GameManager;

// The money counter: counts up or down to each new balance over a second instead of jumping.
class MoneyDisplayText : public engine::LogicComponent {
public:
    static constexpr float kCountSeconds = 1.f;

    void Construct(GameManager& gameManager);
    void OnMoneyChanged(int money);

    void OnDestroy() override;

    static void Describe(engine::TypeInfo<MoneyDisplayText>& t);

private:
    engine::Ref<GameManager> _gameManager;
    engine::Ref<engine::Text> _moneyText;
    std::optional<TweenableText> _text;
    engine::TweenHandle _tween;
};
