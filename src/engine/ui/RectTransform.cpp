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

UiRect RectTransform::CanvasRect() const {
    const Node& node = GetNode();
    if (const Canvas* canvas = node.GetComponent<Canvas>()) {
        return UiRect{glm::vec2{0.f}, canvas->Size()};
    }
    const RectTransform* parent = node.Parent() ? node.Parent()->GetComponent<RectTransform>() : nullptr;
    return RectIn(parent ? parent->CanvasRect() : UiRect{});
}

glm::vec2 RectTransform::Size() const {
    const Node* parentNode = GetNode().Parent();
    const RectTransform* parent = parentNode ? parentNode->GetComponent<RectTransform>() : nullptr;
    const glm::vec2 parentSize = parent ? parent->CanvasRect().size : glm::vec2{0.f};
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
