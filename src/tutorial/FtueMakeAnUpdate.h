#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Collider;
}

// Done while the vampire stands within `kCompleteDistance` of the step inside its trigger volume. It
// completes again at every physics step there; the controller's pause starts over each time, so the
// tutorial moves on once the vampire has stepped away for the whole pause.
class FtueMakeAnUpdate : public FTUEBaseItem {
public:
    static constexpr float kCompleteDistance = 2.f;

    void CompleteFTUE() override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FtueMakeAnUpdate>& t);
};
