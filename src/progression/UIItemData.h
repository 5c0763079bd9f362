#pragma once

#include <cstdint>
#include <string>

#include "engine/content/TypeInfo.h"

// One entry of the shop: what a widget shows and the id of what it sells.
struct UIItemData {
    std::string Icon;        ///< Resource path of the entry's sprite.
    std::int32_t Price = 0;  ///< Kept for the editor; the shop prices entries by their id.
    float Multiplier = 0.f;  ///< The increment shown as "+" and the value; nothing when not above 0.
    std::string Info;        ///< Description.
    std::string ID;          ///< A stat id, or an unlockable id for entries that sell one.

    static void Describe(engine::TypeInfo<UIItemData>& t) {
        t.Field("Icon", &UIItemData::Icon)
            .Field("Price", &UIItemData::Price)
            .Field("Multiplier", &UIItemData::Multiplier)
            .Field("Info", &UIItemData::Info)
            .Field("ID", &UIItemData::ID);
    }
};
