#include "level/FightAreaTrigger.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "player/Vampire.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUEController.h"

// The vampire's body enters once; its detection volume, a trigger of its own, does not count, or every
// arrival would complete the steps twice.
void FightAreaTrigger::OnContactEnter(engine::Collider&, engine::Collider& other) {
    if (other.IsTrigger() || !other.GetNode().GetComponentInParent<Vampire>()) {
        return;
    }
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (*item) {
            (*item)->CompleteFTUE();
        }
    }
}

void FightAreaTrigger::Describe(engine::TypeInfo<FightAreaTrigger>& t) {
    t.Field("ftuecontroller", &FightAreaTrigger::ftuecontroller).Field("items", &FightAreaTrigger::items);
}
