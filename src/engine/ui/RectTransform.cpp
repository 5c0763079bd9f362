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

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
