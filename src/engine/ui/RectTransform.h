#pragma once

#include <glm/vec2.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

namespace engine {

class Canvas;
class Node;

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

    // ---- On the screen -------------------------------------------------------------
    // Screen points are pixels, origin at the bottom left, y up, as touches arrive. Only screen-space
    // canvases have them; under a world-space canvas these work in its canvas units.
    const Canvas* CanvasAbove() const;  // the nearest canvas above this node, or null
    UiRect ScreenRect() const;          // where the rectangle shows; empty under no canvas
    // Moves the rectangle so that its pivot shows at `screenPoint`, whatever its anchors, pivot and
    // scale and the canvas's scale. False, and nothing moves, under no screen-space canvas.
    bool SetScreenPosition(const glm::vec2& screenPoint);
    // Moves the node under `parent` (null: a root of its scene) so that its rectangle shows where it
    // did: anchors, pivot and scale stay, the position and size are worked out again in the new
    // parent, under the new canvas's scale. A dragged icon lifted out of its slot stays under the
    // finger. When either side is under no canvas only the parent changes.
    void SetParent(Node* parent);

    static void Describe(TypeInfo<RectTransform>& t);

private:
    void Fit(const UiRect& target);  // the position and size that give `target` on the canvas
};

}  // namespace engine
