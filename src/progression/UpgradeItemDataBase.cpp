/*
 * Exposes the shop's entry list to the engine as "Items".
 */
#include "progression/UpgradeItemDataBase.h"

void UpgradeItemDataBase::Describe(engine::TypeInfo<UpgradeItemDataBase>& t) {
    t.Field("Items", &UpgradeItemDataBase::Items);
}
