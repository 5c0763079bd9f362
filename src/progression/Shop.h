#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Collider;
}

// The shop in the world: its trigger volume opens the shop screen once per visit, when the vampire
// stands close enough, and closes it when the vampire leaves. It wakes a moment after the scene starts,
// so a vampire that starts inside is not met by the screen at once, and stays shut for a moment after
// an exit, so walking out and straight back in does not reopen it.
class Shop : public engine::LogicComponent {
public:
    static constexpr float kWarmUpSeconds = 2.f;
    static constexpr float kOpenDistance = 2.5f;  // from the shop's origin to the vampire's
    static constexpr float kReopenSeconds = 1.f;  // after an exit

    bool CanFunction() const { return _canFunction; }
    bool IsInRange() const { return _isInRange; }

    void Start() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;
    void OnContactExit(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<Shop>& t);

private:
    engine::Sequence Co_WarmUp();
    engine::Sequence Co_LeaveRange();

    bool _canFunction = false;
    bool _isInRange = false;
};
