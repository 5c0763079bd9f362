#pragma once

#include <vector>

#include "items/Item.h"

namespace Ostravine::GameName {

// The item catalogue, a data asset ("ItemDatabase") authored by hand.
class ItemDatabase {
public:
    std::vector<Item> Items;

    // The first entry of `itemType`. A type the catalogue lacks is a content fault the game cannot
    // play around, so it throws std::out_of_range naming the type.
    const Item& GetItem(ItemType itemType) const;

    static void Describe(engine::TypeInfo<ItemDatabase>& t) { t.Field("Items", &ItemDatabase::Items); }
};

}  // namespace Ostravine::GameName
