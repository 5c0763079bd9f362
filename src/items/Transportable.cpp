#include "items/Transportable.h"

void Transportable::SetItem(const Item& item) {
    _itemData = item;
    _sellable = item.CanBeSold;
}
