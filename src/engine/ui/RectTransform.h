#pragma once

#include <glm/vec2.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

namespace engine {

// An axis-aligned rectangle in canvas units (y up), as min corner and size.
struct UiRect {
    glm::vec2 min{0.f};
    glm::vec2 size{0.f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(const glm::vec2& point) const;  // edges count as inside
};

// The placement of a UI node inside its parent's rectangle. The anchors are fractions of the parent's
// rectangle; equal anchors pin a point, different ones stretch with the parent. `sizeDelta` is what
// the rectangle has beyond the anchor box, `anchoredPosition` where its pivot sits from the anchor
// box's pivot point. The node's local scale x/y scales the rectangle about its pivot, which is what
// pop animations on widgets rely on.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};          ///< Lower-left anchor, fraction of the parent. [Limit: 0..1]
    glm::vec2 anchorMax{0.5f};          ///< Upper-right anchor, fraction of the parent. [Limit: 0..1]
    glm::vec2 pivot{0.5f};              ///< Fraction of the own rectangle that is its origin. [Limit: 0..1]
    glm::vec2 anchoredPosition{0.f};    ///< Pivot offset from the anchor point, canvas units.
    glm::vec2 sizeDelta{100.f, 100.f};  ///< Size beyond the anchor box, canvas units.

    // The rectangle inside `parent`, scale applied.
    UiRect RectIn(const UiRect& parent) const;
    // The rectangle on the canvas: the parents' rectangles up to the nearest canvas (the canvas's own
    // rectangle is its size at the origin, with or without a RectTransform on it). A node with no
    // canvas above it lays out in an empty rect.
    UiRect CanvasRect() const;
    glm::vec2 Size() const;  // the unscaled size in canvas units

    static void Describe(TypeInfo<RectTransform>& t);
};

}  // namespace engine
