/*
 * Shows an unlockable's state by switching two nodes and writing the price on a tag, skipping
 * whichever of them is not set. The base version of SetUnlockState runs first, so listeners to
 * OnStateChanged hear of a change before the nodes are switched.
 */
#include "unlockables/UnlockableObject.h"

#include <string>

#include "engine/core/Node.h"

namespace {

void SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (node) {
        node->SetActive(active);
    }
}

}  // namespace

void UnlockableObject::SetUnlockState(UnlockableState state) {
    UnlockableBase::SetUnlockState(state);
    // Each case that has a look sets both nodes, so the result does not depend on the state
    // before.
    switch (state) {
        case UnlockableState::Unlocked:
            SetActive(unlockedObject, true);
            SetActive(lockedObject, false);
            break;
        case UnlockableState::Locked:
            SetActive(unlockedObject, false);
            SetActive(lockedObject, true);
            ShowPrice(Price());
            break;
        case UnlockableState::Hidden:
            SetActive(unlockedObject, false);
            SetActive(lockedObject, false);
            break;
        // Default has no look of its own, so the nodes stay as they were.
        case UnlockableState::Default:
            break;
    }
}

void UnlockableObject::ShowPrice(int price) {
    if (_priceTag) {
        _priceTag->SetText(std::to_string(price));
    }
}

void UnlockableObject::Describe(engine::TypeInfo<UnlockableObject>& t) {
    t.Base<UnlockableBase>()
        .Field("unlockedObject", &UnlockableObject::unlockedObject)
        .Field("lockedObject", &UnlockableObject::lockedObject)
        .Field("_priceTag", &UnlockableObject::_priceTag);
}
