/*
 * Passes a player's contact with this collider on to an UnlockTrigger, which is looked up among
 * the parents on the first such contact unless it is already set, and is kept for later ones.
 */
#include "unlockables/TriggerNotifyUnlockable.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "unlockables/UnlockTrigger.h"

void TriggerNotifyUnlockable::OnContactEnter(engine::Collider& own, engine::Collider& other) {
    if (!other.GetNode().CompareTag("Player")) {
        return;
    }
    if (!unlockable) {
        unlockable = GetNode().GetComponentInParent<UnlockTrigger>(true);
    }
    if (unlockable) {
        unlockable->OnContactEnter(own, other);
    }
}

void TriggerNotifyUnlockable::Describe(engine::TypeInfo<TriggerNotifyUnlockable>& t) {
    t.Field("unlockable", &TriggerNotifyUnlockable::unlockable);
}
