#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "progression/UIItemData.h"

// A list of entries of the same shape as the shop's, for authoring entries that sell unlockables
// apart; the shop itself reads one `UpgradeItemDataBase`.
struct BuyableItemDataBase {
    std::vector<UIItemData> Items;

    static void Describe(engine::TypeInfo<BuyableItemDataBase>& t);
};
