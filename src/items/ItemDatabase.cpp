/*
 * Looks up catalogue entries by a linear scan and measures their still models. GetSizes writes
 * into the same entries that GetItem returns.
 */
#include "items/ItemDatabase.h"

#include <stdexcept>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "items/Transportable.h"

namespace Ostravine::GameName {

// The result refers into Items, so adding or removing entries can invalidate it.
const Item& ItemDatabase::GetItem(ItemType itemType) const {
    for (const Item& item : Items) {
        if (item.ItemType == itemType) {
            return item;
        }
    }
    const std::string* name = engine::EnumInfo<ItemType>::Get().NameOf(itemType);
    // A value without a registered name is reported as its number.
    throw std::out_of_range("ItemDatabase has no entry for item type " +
                            (name ? *name : std::to_string(static_cast<int>(itemType))));
}

void ItemDatabase::GetSizes(engine::Scene& scratch) {
    for (Item& item : Items) {
        auto model = engine::Instantiate(item.staticPrefab, scratch);
        if (!model) {
            engine::LogError("ItemDatabase: " + model.Error().ToString());
            // One failing model is logged and skipped, so the remaining entries are still
            // measured.
            continue;
        }
        item.Size = MeasureModelSize(*model.Value());
        scratch.GetWorld().Destroy(*model.Value());
    }
}

}  // namespace Ostravine::GameName
