/*
 * Mirrors the inventory's list in a row of icons, redrawing the whole row at every change it is
 * told of. Start picks up the shared inventory, subscribes and draws once; OnDestroy ends the
 * subscription if the inventory still lives.
 */
#include "progression/InventoryUI.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "progression/Inventory.h"
#include "progression/OrbItem.h"

void InventoryUI::Start() {
    _inventory = Inventory::instance;
    if (!_inventory) {
        engine::LogError("InventoryUI on node '" + GetNode().Path() +
                         "': the scene has no Inventory; the row stays as it is");
        return;
    }
    _inventory->OnItemChanged.Subscribe(this, &InventoryUI::UpdateUI);
    // The inventory may have changed while the scene was injected, before this row listened.
    UpdateUI();
}

void InventoryUI::OnDestroy() {
    if (_inventory) {
        _inventory->OnItemChanged.Unsubscribe(this, &InventoryUI::UpdateUI);
    }
}

void InventoryUI::UpdateUI() {
    if (!_inventory) {
        return;
    }
    const auto& items = _inventory->OrbItems();
    // With 4 icons and 2 items, icons 2 and 3 are cleared; with 4 icons and 6 items, items 4 and 5
    // are not shown.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        OrbItem* icon = slots[i].Get();
        if (!icon) {
            continue;
        }
        if (i < items.size()) {
            icon->AddItem(items[i]);
        } else {
            icon->ClearSlot();
        }
    }
}

void InventoryUI::Describe(engine::TypeInfo<InventoryUI>& t) {
    t.Field("slots", &InventoryUI::slots);
}
