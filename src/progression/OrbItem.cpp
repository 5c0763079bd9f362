/*
 * Shows one item's sprite and remembers its orb type, reloading both whenever an item is added.
 */
#include "progression/OrbItem.h"

void OrbItem::LoadData() {
    if (!_data) {
        return;
    }
    _orbType = _data->orbType;
    // The icon is optional; the orb type above is taken even without one.
    if (_icon) {
        _icon->sprite = _data->sprite;
        _icon->SetEnabled(true);
    }
}

void OrbItem::ClearSlot() {
    _data = {};
    if (_icon) {
        _icon->sprite.clear();
        _icon->SetEnabled(false);
    }
}

void OrbItem::AddItem(const engine::AssetRef<OrbItemData>& item) {
    _data = item;
    LoadData();
}

void OrbItem::Describe(engine::TypeInfo<OrbItem>& t) {
    t.Field("_data", &OrbItem::_data).Field("_icon", &OrbItem::_icon);
}
