/*
 * Finds the graphics under a screen point and follows each pointer from press to release.
 * PointerDown stores a state only when it hits something and settles there which nodes may take a
 * click or a drag; PointerMove can turn the press into a drag; PointerUp and PointerCancel remove
 * the state and send the closing events. Moves and releases of an id without a state are ignored.
 * Handlers are looked up again for each event, from a node up through its ancestors, so one
 * disabled in the meantime is passed over.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Only a LogicComponent can be inactive here. Other components pass, and so does a handler that is
// no Component, whose cast gives null.
bool IsUsable(Component* component) {
    auto* logic = dynamic_cast<LogicComponent*>(component);
    return !logic || logic->IsActiveAndEnabled();
}

// The first usable handler of type H on `from` or the nearest ancestor that has one.
template <class H>
H* FindHandler(Node* from, Node** owner = nullptr) {
    // A disabled handler does not end the walk, so an ancestor can still take the event. A null
    // `from` finds nothing, and `owner` is then left as it was, which is why callers start it at
    // null.
    for (Node* node = from; node; node = node->Parent()) {
        std::vector<H*> handlers;
        node->GetComponents(handlers);
        for (H* handler : handlers) {
            if (IsUsable(dynamic_cast<Component*>(handler))) {
                if (owner) {
                    *owner = node;
                }
                return handler;
            }
        }
    }
    return nullptr;
}

template <class H>
Node* HandlerNode(Node* from) {
    Node* owner = nullptr;
    FindHandler<H>(from, &owner);
    return owner;
}

bool HasCanvasAbove(const Node& node) {
    for (const Node* at = node.Parent(); at; at = at->Parent()) {
        if (at->GetComponent<Canvas>()) {
            return true;
        }
    }
    return false;
}

bool IsHit(const Graphic& graphic, const glm::vec2& canvasPoint) {
    if (!graphic.raycastTarget || !graphic.IsActiveAndEnabled()) {
        return false;
    }
    // Without a RectTransform a graphic can't be hit. The point has to be in canvas units already,
    // like CanvasRect.
    const RectTransform* rect = graphic.GetComponent<RectTransform>();
    return rect && GroupStateOf(graphic.GetNode()).blocksRaycasts && rect->CanvasRect().Contains(canvasPoint);
}

}  // namespace

glm::vec2 UiSystem::ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void UiSystem::CollectCanvases(std::vector<Canvas*>& out) const {
    std::vector<Canvas*> all;
    _world.FindComponents(all);
    for (Canvas* canvas : all) {
        // A canvas below another is left out so that its graphics are not tested a second time.
        if (canvas->renderMode == CanvasRenderMode::ScreenSpace && !HasCanvasAbove(canvas->GetNode())) {
            out.push_back(canvas);
        }
    }
    // Equal orders: the canvas found later lies on top, as it is drawn later.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Reversing the finished sort also turns ties round, which a descending stable sort would not.
    // With A at 0, B at 5 and C at 0 the sort gives A, C, B and the reverse B, C, A, so C lies
    // over A.
    std::reverse(out.begin(), out.end());
}

void UiSystem::RaycastCanvas(const Canvas& canvas, const glm::vec2& screenPixels,
                             std::vector<Graphic*>& out) const {
    std::vector<Graphic*> drawOrder;
    canvas.GetNode().GetComponentsInChildren(drawOrder);
    const glm::vec2 point = canvas.ScreenToCanvas(screenPixels);
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
        if (IsHit(**it, point)) {
            out.push_back(*it);
        }
    }
}

// Hits are appended and `out` is not cleared; start with an empty vector if the front entry is to
// be the topmost.
void UiSystem::RaycastAll(const glm::vec2& screenPixels, std::vector<Graphic*>& out) const {
    std::vector<Canvas*> canvases;
    CollectCanvases(canvases);
    for (const Canvas* canvas : canvases) {
        RaycastCanvas(*canvas, screenPixels, out);
    }
}

Graphic* UiSystem::Raycast(const glm::vec2& screenPixels) const {
    std::vector<Graphic*> hits;
    RaycastAll(screenPixels, hits);
    return hits.empty() ? nullptr : hits.front();
}

Node* UiSystem::TopNode(const glm::vec2& screenPixels) const {
    Graphic* top = Raycast(screenPixels);
    return top ? &top->GetNode() : nullptr;
}

bool UiSystem::PointerDown(int pointerId, const glm::vec2& screenPixels) {
    Node* hit = TopNode(screenPixels);
    if (!hit) {
        return false;
    }
    PointerState& state = _pointers[pointerId];
    // A press with an id that is still held starts over from a fresh state.
    state = PointerState{};
    state.data.pointerId = pointerId;
    state.data.position = screenPixels;
    state.data.pressPosition = screenPixels;
    state.data.pointerEnter = hit;
    state.clickTarget = HandlerNode<IPointerClickHandler>(hit);
    // A node that handles the beginning of a drag wins even over a nearer one that has only
    // IDragHandler; the latter is asked for only when no ancestor has the former.
    state.dragSource = HandlerNode<IBeginDragHandler>(hit);
    if (!state.dragSource) {
        state.dragSource = HandlerNode<IDragHandler>(hit);
    }
    Node* downNode = nullptr;
    IPointerDownHandler* down = FindHandler<IPointerDownHandler>(hit, &downNode);
    // The release goes to the node that took the press, or to the click target if none did. It can
    // be null when there is neither.
    state.data.pointerPress = downNode ? downNode : state.clickTarget.Get();
    // The handler runs last, when the event data is filled in and IsPointerOverUi already answers
    // true for this id.
    if (down) {
        down->OnPointerDown(state.data);
    }
    return true;
}

void UiSystem::PointerMove(int pointerId, const glm::vec2& screenPixels) {
    auto found = _pointers.find(pointerId);
    if (found == _pointers.end()) {
        return;
    }
    PointerState& state = found->second;
    // The delta needs the previous position, so it is taken before the position is overwritten.
    state.data.delta = screenPixels - state.data.position;
    state.data.position = screenPixels;
    state.data.pointerEnter = TopNode(screenPixels);
    // The distance counts from the press, not from the last move, so slow movement adds up: from
    // (100, 100), a move to (106, 100) is 6 pixels and starts nothing, then (106, 108) is 10 and
    // does.
    if (!state.data.dragging && state.dragSource &&
        glm::length(screenPixels - state.data.pressPosition) >= kDragThreshold) {
        BeginDrag(state);
    }
    // The move that begins a drag goes on to OnDrag as well.
    if (state.data.dragging && state.data.pointerDrag) {
        if (IDragHandler* drag = FindHandler<IDragHandler>(state.data.pointerDrag.Get())) {
            drag->OnDrag(state.data);
        }
    }
}

void UiSystem::BeginDrag(PointerState& state) {
    state.data.dragging = true;
    state.data.pointerDrag = state.dragSource;
    // Neither this nor `dragging` is set back before the release, so returning to the press point
    // does not bring the click back.
    state.eligibleForClick = false;
    if (IBeginDragHandler* begin = FindHandler<IBeginDragHandler>(state.dragSource.Get())) {
        begin->OnBeginDrag(state.data);
    }
}

void UiSystem::PointerUp(int pointerId, const glm::vec2& screenPixels) {
    auto found = _pointers.find(pointerId);
    if (found == _pointers.end()) {
        return;
    }
    // The state is moved out and erased before a handler runs, so handlers see the pointer as
    // released, and changes they cause in `_pointers` can't touch this copy.
    PointerState state = std::move(found->second);
    _pointers.erase(found);
    state.data.delta = screenPixels - state.data.position;
    state.data.position = screenPixels;
    Node* under = TopNode(screenPixels);
    state.data.pointerEnter = under;
    // The release is looked up from the pressed node, wherever the pointer is now. After it comes
    // either the end of a drag or a click, not both.
    if (IPointerUpHandler* up = FindHandler<IPointerUpHandler>(state.data.pointerPress.Get())) {
        up->OnPointerUp(state.data);
    }
    if (state.data.dragging) {
        FinishDrag(state, under);
    } else {
        Click(state, under);
    }
}

void UiSystem::PointerCancel(int pointerId) {
    auto found = _pointers.find(pointerId);
    if (found == _pointers.end()) {
        return;
    }
    PointerState state = std::move(found->second);
    _pointers.erase(found);
    if (state.data.dragging) {
        if (IEndDragHandler* end = FindHandler<IEndDragHandler>(state.data.pointerDrag.Get())) {
            end->OnEndDrag(state.data);
        }
    }
}

void UiSystem::FinishDrag(PointerState& state, Node* under) {
    // The drop target hears first, before the source's OnEndDrag. Released off the UI, `under` is
    // null and only the end is sent.
    if (IDropHandler* drop = FindHandler<IDropHandler>(under)) {
        drop->OnDrop(state.data);
    }
    if (IEndDragHandler* end = FindHandler<IEndDragHandler>(state.data.pointerDrag.Get())) {
        end->OnEndDrag(state.data);
    }
}

// The two ends are compared by the node that handles clicks, not by the graphic hit: pressing a
// button's icon and releasing on its label still clicks, since both lead up to the button.
void UiSystem::Click(PointerState& state, Node* under) {
    // A click needs the release over the very widget that took the press.
    if (!state.eligibleForClick || !state.clickTarget ||
        HandlerNode<IPointerClickHandler>(under) != state.clickTarget.Get()) {
        return;
    }
    if (IPointerClickHandler* click = FindHandler<IPointerClickHandler>(state.clickTarget.Get())) {
        click->OnPointerClick(state.data);
    }
}

}  // namespace engine
