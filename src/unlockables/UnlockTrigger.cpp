/*
 * Start finds the UnlockableBase to open unless one is already set; a contact by a node tagged
 * Player then calls its Unlock, which itself decides whether anything opens.
 */
#include "unlockables/UnlockTrigger.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "unlockables/UnlockableBase.h"

void UnlockTrigger::Start() {
    if (!_unlockable) {
        _unlockable = GetNode().GetComponentInParent<UnlockableBase>(true);
    }
}

void UnlockTrigger::OnContactEnter(engine::Collider&, engine::Collider& other) {
    if (other.GetNode().CompareTag("Player") && _unlockable) {
        _unlockable->Unlock();
    }
}

void UnlockTrigger::Describe(engine::TypeInfo<UnlockTrigger>& t) {
    t.Field("_unlockable", &UnlockTrigger::_unlockable);
}
