/*
 * Registers the list of entries with the type system as Items.
 */
#include "progression/BuyableItemDataBase.h"

void BuyableItemDataBase::Describe(engine::TypeInfo<BuyableItemDataBase>& t) {
    t.Field("Items", &BuyableItemDataBase::Items);
}
