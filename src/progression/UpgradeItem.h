#pragma once

#include "engine/content/TypeInfo.h"
#include "progression/UIItem.h"

// A shop entry that sells the next tier of the stat named by its id.
class UpgradeItem : public UIItem {
public:
    using UIItem::UpdateItem;
    // A stat with nothing left to buy, or one the stat database does not know, shows "MAX".
    void UpdateItem(std::string_view icon, int price, float multiplier, std::string_view info,
                    std::string_view id) override;
    void Upgrade();  // the buy button's call

    static void Describe(engine::TypeInfo<UpgradeItem>& t);

private:
    void ReportUnknownId(std::string_view id);

    std::string _reportedId;  // an unknown id is named once, not at every refresh
};
