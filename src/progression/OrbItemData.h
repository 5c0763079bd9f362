#pragma once

#include <string>

#include "engine/content/TypeInfo.h"
#include "progression/OrbType.h"

// One orb as an item of the slots screen and the inventory row, authored as a data asset. Items are
// told apart by identity: the one asset a resource path loads.
class OrbItemData {
public:
    ::OrbType orbType = ::OrbType::Default;
    std::string sprite;          ///< Resource path of the icon's texture.
    std::string lockedSprite;    ///< Not read by the game.
    bool isDefaultItem = false;  ///< The item a new player starts with; never listed in the inventory.

    static void Describe(engine::TypeInfo<OrbItemData>& t);
};
