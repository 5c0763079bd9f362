/*
 * Folds the groups on a node and its ancestors into one state. With no groups the defaults stay:
 * opaque, interactable and blocking.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/Node.h"

namespace engine {

GroupState GroupStateOf(const Node& node) {
    GroupState state;
    for (const Node* at = &node; at; at = at->Parent()) {
        std::vector<CanvasGroup*> groups;
        at->GetComponents(groups);
        for (const CanvasGroup* group : groups) {
            // Order does not matter: two groups at 0.5 give 0.25, and one false flag decides.
            state.alpha *= group->alpha;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        }
    }
    return state;
}

}  // namespace engine
