#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool UiRect::Contains(const glm::vec2& point) const {
    const glm::vec2 max = Max();
    return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
    const glm::vec2 boxMin = parent.min + parent.size * anchorMin;
    const glm::vec2 boxSize = parent.size * (anchorMax - anchorMin);
    const glm::vec2 size = boxSize + sizeDelta;
    const glm::vec2 pivotPoint = boxMin + boxSize * pivot + anchoredPosition;
    const glm::vec2 scale{GetNode().LocalScale().x, GetNode().LocalScale().y};
    const glm::vec2 scaled = size * scale;
    return UiRect{pivotPoint - scaled * pivot, scaled};
}

namespace {

// What a node's children lay out in. A canvas gives its whole area whether or not it carries a
// RectTransform of its own: a world-space panel is often just a node with a canvas.
UiRect AreaOf(const Node* node) {
    if (!node) {
        return UiRect{};
    }
    if (const Canvas* canvas = node->GetComponent<Canvas>()) {
        return UiRect{glm::vec2{0.f}, canvas->Size()};
    }
    const RectTransform* rect = node->GetComponent<RectTransform>();
    return rect ? rect->CanvasRect() : UiRect{};
}

}  // namespace

UiRect RectTransform::CanvasRect() const {
    const Node& node = GetNode();
    if (node.GetComponent<Canvas>()) {
        return AreaOf(&node);
    }
    return RectIn(AreaOf(node.Parent()));
}

glm::vec2 RectTransform::Size() const {
    return AreaOf(GetNode().Parent()).size * (anchorMax - anchorMin) + sizeDelta;
}

const Canvas* RectTransform::CanvasAbove() const {
    for (const Node* node = GetNode().Parent(); node; node = node->Parent()) {
        if (const Canvas* canvas = node->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

UiRect RectTransform::ScreenRect() const {
    const Canvas* canvas = CanvasAbove();
    if (!canvas) {
        return UiRect{};
    }
    const UiRect rect = CanvasRect();
    return UiRect{canvas->CanvasToScreen(rect.min), canvas->CanvasToScreen(rect.size)};
}

bool RectTransform::SetScreenPosition(const glm::vec2& screenPoint) {
    const Canvas* canvas = CanvasAbove();
    // A canvas's own rectangle is its whole area, wherever its fields would put it.
    if (!canvas || canvas->renderMode != CanvasRenderMode::ScreenSpace || GetNode().GetComponent<Canvas>()) {
        return false;
    }
    // The pivot moves one canvas unit per unit of anchoredPosition, whatever the anchors.
    const UiRect rect = CanvasRect();
    anchoredPosition += canvas->ScreenToCanvas(screenPoint) - (rect.min + rect.size * pivot);
    return true;
}

void RectTransform::SetParent(Node* parent) {
    const UiRect before = ScreenRect();
    const bool placed = CanvasAbove() != nullptr;
    GetNode().SetParent(parent, false);
    const Canvas* canvas = CanvasAbove();
    if (placed && canvas) {
        Fit(UiRect{canvas->ScreenToCanvas(before.min), canvas->ScreenToCanvas(before.size)});
    }
}

void RectTransform::Fit(const UiRect& target) {
    const UiRect area = AreaOf(GetNode().Parent());
    const glm::vec2 boxMin = area.min + area.size * anchorMin;
    const glm::vec2 boxSize = area.size * (anchorMax - anchorMin);
    const glm::vec2 scale{GetNode().LocalScale().x, GetNode().LocalScale().y};
    for (int axis = 0; axis < 2; ++axis) {
        // A flattened axis shows no size to keep.
        if (scale[axis] != 0.f) {
            sizeDelta[axis] = target.size[axis] / scale[axis] - boxSize[axis];
        }
    }
    anchoredPosition = target.min + target.size * pivot - boxMin - boxSize * pivot;
}

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
