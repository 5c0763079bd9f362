/*
 * Fills a shop entry for one unlockable and turns a click on its button into a purchase.
 * UpdateItem asks the manager afresh whether the entry is offered, owned and affordable. Buy hands
 * the id to the manager and then runs the entry's callback.
 */
#include "progression/BuyableItem.h"

#include "core/GameManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

void BuyableItem::Start() {
    if (engine::Button* button = BuyButton.Get()) {
        button->onClick.Subscribe(this, &BuyableItem::Buy);
    }
}

void BuyableItem::OnDestroy() {
    if (engine::Button* button = BuyButton.Get()) {
        button->onClick.Unsubscribe(this, &BuyableItem::Buy);
    }
    UIItem::OnDestroy();
}

void BuyableItem::UpdateItem(const UIItemData& data) {
    const GameManager* manager = Manager();
    UpdateItem(data.Icon, manager ? manager->GetUnlockCost(data.ID) : -1, data.Multiplier, data.Info,
               data.ID);
}

void BuyableItem::UpdateItem(std::string_view icon, int price, float, std::string_view info,
                             std::string_view id) {
    // Stored before the manager is asked, as the questions below go by _ID.
    Store(id, price);
    const GameManager* manager = Manager();
    GetNode().SetActive(manager && manager->IsAvailable(_ID));
    bool owned = price < 0;
    if (manager && manager->IsUnlocked(_ID)) {
        price = -1;
        owned = true;
    }
    ShowIcon(icon);
    if (owned) {
        ShowPrice("ADDED");
    } else {
        ShowPrice(price);
    }
    ShowInfo(info);
    // Stored again because an unlocked entry's price has become -1: given at 50 but already
    // unlocked, it ends with -1.
    Store(id, price);
    SetBuyable(!owned && manager && manager->HasEnoughMoney(price));
}

void BuyableItem::Buy() {
    if (GameManager* manager = Manager()) {
        manager->CheckUnlock(_ID);
    }
    RunCallback();
}

void BuyableItem::Describe(engine::TypeInfo<BuyableItem>& t) {
    t.Base<UIItem>().Operation("Buy", &BuyableItem::Buy);
}
