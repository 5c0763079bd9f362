#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UnlockableBase;

// A trigger volume that asks its unlockable to open when the player walks in.
class UnlockTrigger : public engine::LogicComponent {
public:
    void Start() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<UnlockTrigger>& t);

private:
    engine::Ref<UnlockableBase> _unlockable;  // the nearest one up the tree when not set
};
