#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "progression/UIItemData.h"

// The shop's entries in display order, authored as a data asset.
struct UpgradeItemDataBase {
    std::vector<UIItemData> Items;

    static void Describe(engine::TypeInfo<UpgradeItemDataBase>& t);
};
