/*
 * Fills one shop entry with its icon, price, increment and description, and keeps its buy button
 * in step with the player's money. The UpdateItem overloads funnel into the last one, which writes
 * the labels, stores the id and price, and sets the button. Separately, the entry listens to the
 * stat manager and refreshes its current-stat label on each change. Image, text and button
 * references are optional, and a missing one is skipped.
 */
#include "progression/UIItem.h"

#include <charconv>

#include "core/GameManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/StatManager.h"

void UIItem::SetGameManager(GameManager* gameManager) {
    _gameManager = gameManager;
}

void UIItem::SetStatManager(StatManager* statManager) {
    _statManager = statManager;
    // Setting the same manager again must not subscribe twice, or one change would run the handler
    // twice.
    if (_subscribedTo.Get() == statManager) {
        return;
    }
    // The old manager is dropped first, so the entry follows one manager at a time.
    if (StatManager* previous = _subscribedTo.Get()) {
        previous->OnStatsChanged.Unsubscribe(this, &UIItem::OnStatsChanged);
    }
    _subscribedTo = statManager;
    if (statManager) {
        statManager->OnStatsChanged.Subscribe(this, &UIItem::OnStatsChanged);
    }
}

GameManager* UIItem::Manager() const {
    return _gameManager.Get();
}

StatManager* UIItem::Stats() const {
    return _statManager.Get();
}

// ---- Showing an entry ----------------------------------------------------------------

void UIItem::UpdateItem(const UIItemData& data, const Callback& callback) {
    // Keeps the address of the caller's entry, so that entry must outlive its use here.
    _itemData = &data;
    _actionCallback = callback;
    UpdateItem(data);
}

void UIItem::UpdateItem(const UIItemData& data) {
    const StatManager* stats = Stats();
    // A price of -1 means there is nothing to buy.
    const int price = stats ? stats->GetUpgradeCost(data.ID) : -1;
    UpdateItem(data.Icon, price, data.Multiplier, data.Info, data.ID);
}

void UIItem::UpdateItem(std::string_view icon, int price, float multiplier, std::string_view info,
                        std::string_view id) {
    ShowIcon(icon);
    char buffer[32];
    if (multiplier > 0.f) {
        // One character for the plus sign and up to 32 for the number: 0.5 becomes "+0.5".
        char increment[33] = "+";
        const std::string_view figure = ShortestDecimal(multiplier, buffer);
        figure.copy(increment + 1, figure.size());
        SetLabel(_multiplier.Get(), std::string_view(increment, figure.size() + 1));
    } else {
        SetLabel(_multiplier.Get(), "");
    }
    // A price of 0 is still a real price and is shown as a number; only negatives read as MAX.
    if (price < 0) {
        ShowPrice("MAX");
    } else {
        ShowPrice(price);
    }
    ShowInfo(info);
    Store(id, price);
    const GameManager* manager = Manager();
    // The sign is tested first, so a maxed entry stays shut however much money there is.
    SetBuyable(price >= 0 && manager && manager->HasEnoughMoney(price));
}

void UIItem::OnStatsChanged() {
    const StatManager* stats = Stats();
    if (!stats || !_currentStat) {
        return;
    }
    // At the top tier there is no next increment to show; the stat manager gives 0 there rather than
    // read past its list.
    const float figure = stats->IfStatExits(_ID) ? stats->DebugStat(_ID) : 0.f;
    char buffer[32];
    SetLabel(_currentStat.Get(), ShortestDecimal(figure, buffer));
}

void UIItem::RunCallback() const {
    if (_actionCallback) {
        // Runs a copy, because the callback may call UpdateItem and replace the stored one while
        // it is still running.
        const Callback callback = _actionCallback;
        callback();
    }
}

void UIItem::ShowIcon(std::string_view icon) {
    if (engine::Image* image = _icon.Get(); image && image->sprite != icon) {
        image->sprite.assign(icon);
    }
}

void UIItem::ShowInfo(std::string_view info) {
    SetLabel(_info.Get(), info);
}

void UIItem::ShowPrice(std::string_view price) {
    SetLabel(_priceText.Get(), price);
}

void UIItem::ShowPrice(int price) {
    // Sixteen characters are enough: the longest 32-bit int, -2147483648, takes 11.
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), price);
    ShowPrice(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

void UIItem::Store(std::string_view id, int price) {
    if (_ID != id) {
        _ID.assign(id);
    }
    _price = price;
}

void UIItem::SetBuyable(bool buyable) {
    engine::Button* button = BuyButton.Get();
    if (!button) {
        return;
    }
    button->interactable = buyable;
    // A shut button is drawn dimmed, so that a player sees what the money does not reach yet.
    if (engine::Image* face = button->GetComponent<engine::Image>()) {
        // The lit colour is captured once, before any dimming. Dimming always starts from it, so
        // repeated calls do not darken the button further, and alpha is left alone.
        if (!_buyColour) {
            _buyColour = face->color;
        }
        const engine::Color& lit = *_buyColour;
        face->color =
            buyable ? lit : engine::Color(lit.r * kShutShade, lit.g * kShutShade, lit.b * kShutShade, lit.a);
    }
}

void UIItem::SetLabel(engine::Text* label, std::string_view value) {
    // Text is written only when it differs.
    if (label && label->text != value) {
        label->text.assign(value);
    }
}

std::string_view UIItem::ShortestDecimal(float value, char (&buffer)[32]) {
    // Without a format or precision, to_chars gives the fewest digits that read back as the same
    // float, so 0.1f prints as 0.1. It adds no terminator, hence the view with an explicit length
    // into the caller's buffer.
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

// Unsubscribes so the manager cannot call a destroyed entry; if the manager went first, there is
// nothing to undo.
void UIItem::OnDestroy() {
    if (StatManager* stats = _subscribedTo.Get()) {
        stats->OnStatsChanged.Unsubscribe(this, &UIItem::OnStatsChanged);
    }
    _subscribedTo = nullptr;
}

void UIItem::Describe(engine::TypeInfo<UIItem>& t) {
    t.Field("_icon", &UIItem::_icon)
        .Field("_priceText", &UIItem::_priceText)
        .Field("_info", &UIItem::_info)
        .Field("_multiplier", &UIItem::_multiplier)
        .Field("_currentStat", &UIItem::_currentStat)
        .Field("BuyButton", &UIItem::BuyButton)
        .Field("_ID", &UIItem::_ID)
        .Field("_spendMoney", &UIItem::_spendMoney)
        .Field("CanReset", &UIItem::CanReset);
}
