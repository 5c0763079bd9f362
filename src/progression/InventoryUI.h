#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Inventory;
class OrbItem;

// The inventory row: icon i shows listed item i, the icons past the list are cleared.
class InventoryUI : public engine::LogicComponent {
public:
    void UpdateUI();

    void SetSlots(std::vector<engine::Ref<OrbItem>> icons) { slots = std::move(icons); }

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<InventoryUI>& t);

private:
    std::vector<engine::Ref<OrbItem>> slots;
    engine::Ref<Inventory> _inventory;  // the one whose changes it follows
};
