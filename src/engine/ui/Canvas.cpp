/*
 * Converts between screen pixels and canvas units through one factor, `ScaleFactor`, worked out
 * anew from the current screen size on each call. World-space canvases use a factor of 1, so their
 * conversions change nothing.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        return 1.f;
    }
    const glm::vec2 screen = UiSystem::ScreenSize();
    // Keeps the divisions below away from zero.
    const glm::vec2 reference = glm::max(referenceResolution, glm::vec2{1.f});
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes doubling and halving cancel out. A 2160x1920 screen with a
    // 1080x1920 reference gives logs 1 and 0; a match of 0.5 yields 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        return worldSize;
    }
    return UiSystem::ScreenSize() / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(const glm::vec2& screenPixels) const {
    return screenPixels / ScaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(const glm::vec2& canvasPoint) const {
    return canvasPoint * ScaleFactor();
}

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldSize", &Canvas::worldSize);
}

}  // namespace engine
