#include "tutorial/TriggerFtue.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "player/Vampire.h"

void TriggerFtue::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

// The vampire's body enters once; its detection volume, a trigger of its own, does not count, or every
// arrival would complete the step twice.
void TriggerFtue::OnContactEnter(engine::Collider&, engine::Collider& other) {
    if (other.IsTrigger() || !other.GetNode().GetComponentInParent<Vampire>()) {
        return;
    }
    CompleteFTUE();
}

void TriggerFtue::Describe(engine::TypeInfo<TriggerFtue>& t) {
    t.Base<FTUEBaseItem>();
}
