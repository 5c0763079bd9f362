#include "items/ItemDatabase.h"

#include <stdexcept>
#include <string>

namespace Ostravine::GameName {

const Item& ItemDatabase::GetItem(ItemType itemType) const {
    for (const Item& item : Items) {
        if (item.ItemType == itemType) {
            return item;
        }
    }
    const std::string* name = engine::EnumInfo<ItemType>::Get().NameOf(itemType);
    throw std::out_of_range("ItemDatabase has no entry for item type " +
                            (name ? *name : std::to_string(static_cast<int>(itemType))));
}

}  // namespace Ostravine::GameName
