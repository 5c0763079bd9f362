#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UnlockTrigger;

// A second trigger volume below an unlock trigger that hands the player's arrival on to it.
class TriggerNotifyUnlockable : public engine::LogicComponent {
public:
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<TriggerNotifyUnlockable>& t);

private:
    engine::Ref<UnlockTrigger> unlockable;  // the nearest one up the tree when not set
};
