#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class Graphic;

// The world's UI service (`world.Service<UiSystem>()`): pointer hit-testing and the dispatch of pointer
// events to the handlers of `PointerEvents.h`. Canvases scale to the `Screen`, the one size that the
// drawing and the touches share.
//
// The toolkit draws its own textured quads rather than Dear ImGui's draw lists. Layout, hit-testing
// and the radial fills must behave the same with and without a GL context, and an immediate-mode
// library's global context would tie the game's screens to the debug panel's frame.
//
// Hit-testing: screen-space canvases from the highest `sortingOrder` down; inside a canvas the graphics
// in reverse drawing order (a later sibling lies over an earlier one, a child over its parent). A
// graphic is hit when it is a raycast target, active and enabled, inside its rectangle, and no canvas
// group above it stops raycasts. Alpha does not matter: an invisible panel still catches the finger.
class UiSystem : public WorldService {
public:
    static constexpr float kDragThreshold = 10.f;  ///< Pixels a pointer moves before a drag begins.

    explicit UiSystem(World& world) : _world(world) {}

    // ---- Screen --------------------------------------------------------------------
    static glm::vec2 ScreenSize();  // pixels of the `Screen`

    // ---- Hit-testing ---------------------------------------------------------------
    void RaycastAll(const glm::vec2& screenPixels, std::vector<Graphic*>& out) const;  // topmost first
    Graphic* Raycast(const glm::vec2& screenPixels) const;                             // topmost or null

    // ---- Pointers ------------------------------------------------------------------
    // A press returns whether it landed on the UI. Such a pointer belongs to the UI until it is
    // released, so the joystick must leave it alone (`IsPointerOverUi`).
    bool PointerDown(int pointerId, const glm::vec2& screenPixels);
    void PointerMove(int pointerId, const glm::vec2& screenPixels);
    void PointerUp(int pointerId, const glm::vec2& screenPixels);
    void PointerCancel(int pointerId);  // taken away: a drag ends, nothing is clicked or dropped
    bool IsPointerOverUi(int pointerId) const { return _pointers.contains(pointerId); }

private:
    struct PointerState {
        PointerEventData data;
        Ref<Node> clickTarget;  // the node whose click handler took the press
        Ref<Node> dragSource;   // the node whose drag handlers would take a drag
        bool eligibleForClick = true;
    };

    void CollectCanvases(std::vector<Canvas*>& out) const;
    void RaycastCanvas(const Canvas& canvas, const glm::vec2& screenPixels, std::vector<Graphic*>& out) const;
    Node* TopNode(const glm::vec2& screenPixels) const;
    void BeginDrag(PointerState& state);
    void FinishDrag(PointerState& state, Node* under);
    void Click(PointerState& state, Node* under);

    World& _world;
    std::map<int, PointerState> _pointers;  // pressed pointers that landed on the UI
};

}  // namespace engine
