#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "progression/UIItemData.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class GameManager;
class StatManager;

// One entry widget of the shop: icon, description, increment, current figure, price and buy button.
// The shop manager hands it its services and its record on every refresh; the widget re-reads price,
// balance and stat from them each time, so its button follows the balance live.
class UIItem : public engine::LogicComponent {
public:
    using Callback = std::function<void()>;

    const std::string& ID() const { return _ID; }
    int Price() const { return _price; }
    bool CanReset = false;  ///< The shop's reset returns this entry's stat to tier 0.
    void SetGameManager(GameManager* gameManager);
    // Follows this stat manager's changes from now on; the widget subscribes once per manager, however
    // often it is handed the same one.
    void SetStatManager(StatManager* statManager);

    // ---- Showing an entry ----------------------------------------------------------
    void UpdateItem(const UIItemData& data, const Callback& callback);  // stores both, then shows it
    virtual void UpdateItem(const UIItemData& data);                    // priced by the stat's next tier
    virtual void UpdateItem(std::string_view icon, int price, float multiplier, std::string_view info,
                            std::string_view id);
    void OnStatsChanged();  // the current stat figure
    void SetCallback(Callback callback) { _actionCallback = std::move(callback); }
    void UpdateData(int) {}

    void OnDestroy() override;

    static void Describe(engine::TypeInfo<UIItem>& t);

protected:
    GameManager* Manager() const;
    StatManager* Stats() const;
    // Calls what a purchase through this widget asks for. The call may refresh the shop, which hands
    // every widget its callback again; a copy keeps the one running alive until it returns.
    void RunCallback() const;
    void ShowIcon(std::string_view icon);
    void ShowInfo(std::string_view info);
    void ShowPrice(std::string_view price);
    void ShowPrice(int price);  // as a plain integer
    void Store(std::string_view id, int price);
    void SetBuyable(bool buyable);

    // Writes `value` into a label only when it differs, so a refresh that changes nothing allocates
    // nothing.
    static void SetLabel(engine::Text* label, std::string_view value);
    // The shortest decimal that reads back as `value` ("0.5", "2", "10").
    static std::string_view ShortestDecimal(float value, char (&buffer)[32]);

    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Text> _priceText;
    engine::Ref<engine::Text> _info;
    engine::Ref<engine::Text> _multiplier;
    engine::Ref<engine::Text> _currentStat;
    engine::Ref<engine::Button> BuyButton;
    std::string _ID;
    std::int32_t _price = -1;
    bool _spendMoney = false;
    engine::Ref<GameManager> _gameManager;
    engine::Ref<StatManager> _statManager;
    const UIItemData* _itemData = nullptr;  // an entry of the shop's database asset, which outlives it
    Callback _actionCallback;

private:
    static constexpr float kShutShade = 0.4f;  // of the buy button's own colour while it is shut

    engine::Ref<StatManager> _subscribedTo;
    std::optional<engine::Color>
        _buyColour;  // the buy button's colour as authored  // whose OnStatsChanged runs OnStatsChanged
};
