#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Something a canvas draws in its node's rectangle. Graphics are drawn in tree order (a later sibling
// over an earlier one) and hit by pointers in the reverse order; only raycast targets are hit.
class Graphic : public LogicComponent {
public:
    Color color;                ///< Tint, multiplied with the groups' alpha when drawn.
    bool raycastTarget = true;  ///< Pointers can hit it (and are stopped by it).

    static void Describe(TypeInfo<Graphic>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace engine
