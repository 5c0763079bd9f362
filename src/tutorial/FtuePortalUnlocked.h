#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Collider;
}

// Home from the opening fight: done when the player comes out of a gate, or when the vampire stands
// within `kCompleteDistance` of the step inside its trigger volume, which also records the tutorial
// fight as won. Standing there completes it again at every physics step; the controller's pause starts
// over each time, so the tutorial moves on once the vampire has stepped away for the whole pause.
class FtuePortalUnlocked : public FTUEBaseItem {
public:
    static constexpr float kCompleteDistance = 3.f;

    void CompleteFTUE() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FtuePortalUnlocked>& t);

private:
    void OnPortalExit();
};
