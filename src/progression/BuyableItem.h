#pragma once

#include "engine/content/TypeInfo.h"
#include "progression/UIItem.h"

// A shop entry that sells the unlockable named by its id, once: owned, it shows "ADDED".
class BuyableItem : public UIItem {
public:
    // Priced by the unlockable's own price. Stat prices know nothing of unlockables and would price
    // every one at -1, showing it as owned and never selling it.
    void UpdateItem(const UIItemData& data) override;
    using UIItem::UpdateItem;
    // Shown only while the unlockable is offered; owned when unlocked or priced below 0.
    void UpdateItem(std::string_view icon, int price, float multiplier, std::string_view info,
                    std::string_view id) override;
    void Buy();

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<BuyableItem>& t);
};
