#pragma once

#include <glm/vec2.hpp>

#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

namespace engine {

enum class CanvasRenderMode {
    ScreenSpace,  // laid over the screen, scaled from the reference resolution
    WorldSpace,   // a flat panel in the scene: one canvas unit is one world unit of its node
};

inline void Describe(EnumInfo<CanvasRenderMode>& e) {
    e.Value("ScreenSpace", CanvasRenderMode::ScreenSpace).Value("WorldSpace", CanvasRenderMode::WorldSpace);
}

// The root of a UI tree. A screen-space canvas is designed at a reference resolution and scaled to the
// real screen by blending the width and height ratios logarithmically (`matchWidthOrHeight` 0 follows
// the width, 1 the height), so a layout made for one phone keeps its proportions on another.
class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    glm::vec2 referenceResolution{1080.f, 1920.f};  ///< Design size, canvas units. [Limit: > 0]
    float matchWidthOrHeight = 0.5f;                ///< 0 = width decides, 1 = height. [Limit: 0..1]
    int sortingOrder = 0;                           ///< Higher canvases are drawn and hit later/first.
    glm::vec2 worldSize{100.f, 100.f};              ///< World-space canvases: the size in canvas units.

    float ScaleFactor() const;  // screen pixels per canvas unit (1 for world-space canvases)
    glm::vec2 Size() const;     // the canvas in canvas units
    glm::vec2 ScreenToCanvas(const glm::vec2& screenPixels) const;
    glm::vec2 CanvasToScreen(const glm::vec2& canvasPoint) const;

    static void Describe(TypeInfo<Canvas>& t);
};

}  // namespace engine
