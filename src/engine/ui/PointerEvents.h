#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Object.h"

namespace engine {

class Node;

// What a pointer handler is told. Positions are screen pixels (origin bottom left, y up).
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.f};       // now
    glm::vec2 delta{0.f};          // since the last event of this pointer
    glm::vec2 pressPosition{0.f};  // where it went down
    Ref<Node> pointerPress;        // the node that took the press (its down or click handler)
    Ref<Node> pointerDrag;         // the node being dragged, once a drag began
    Ref<Node> pointerEnter;        // the topmost hit node under the pointer now
    bool dragging = false;
};

// Interfaces a component implements to hear pointers on its node or on UI nodes below it: an event
// goes to the first node upwards from the hit one that has a component with the matching handler.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};

}  // namespace engine
