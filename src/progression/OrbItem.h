#pragma once

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "progression/OrbItemData.h"

// One icon of the inventory row: the item it shows, or an empty, hidden icon.
class OrbItem : public engine::LogicComponent {
public:
    ::OrbType OrbType() const { return _orbType; }
    const OrbItemData* Data() const { return _data.Get(); }

    void LoadData();  // shows the item, when there is one
    void ClearSlot();
    void AddItem(const engine::AssetRef<OrbItemData>& item);

    void SetIcon(engine::Image& icon) { _icon = icon; }

    void Start() override { LoadData(); }

    static void Describe(engine::TypeInfo<OrbItem>& t);

private:
    engine::AssetRef<OrbItemData> _data;
    engine::Ref<engine::Image> _icon;
    ::OrbType _orbType = ::OrbType::Default;
};
