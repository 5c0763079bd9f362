#pragma once

#include <vector>

#include "items/Item.h"

namespace engine {
class Scene;
}

namespace Ostravine::GameName {

// The item catalogue, a data asset ("ItemDatabase") authored by hand.
class ItemDatabase {
public:
    std::vector<Item> Items;

    // The first entry of `itemType`. A type the catalogue lacks is a content fault the game cannot
    // play around, so it throws std::out_of_range naming the type.
    const Item& GetItem(ItemType itemType) const;
    // Sets every entry's Size to its still model's measured size (an authoring step). The models are
    // made in `scratch` and destroyed again; an entry whose model cannot be made keeps its size.
    void GetSizes(engine::Scene& scratch);

    static void Describe(engine::TypeInfo<ItemDatabase>& t) { t.Field("Items", &ItemDatabase::Items); }
};

}  // namespace Ostravine::GameName
