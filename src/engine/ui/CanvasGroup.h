#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

namespace engine {

// Settings for a whole UI subtree: groups nest, alphas multiply, and a false flag anywhere above a
// widget holds for it. A group that does not block raycasts lets pointers through to what lies
// below, which is how a dragged item lets the slot under it receive the drop.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;           ///< Opacity of everything below. [Limit: 0..1]
    bool interactable = true;    ///< Buttons and drag sources below react to pointers.
    bool blocksRaycasts = true;  ///< Widgets below can be hit by pointers at all.

    static void Describe(TypeInfo<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }
};

// What the groups above a node (and on it) add up to.
struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const class Node& node);

}  // namespace engine
