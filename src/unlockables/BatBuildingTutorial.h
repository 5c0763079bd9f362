#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

class BatBuilding;
class UnlockableSinkObject;

// Listens for the sink that opens the bat building, and waits a moment once it opens. It makes the
// building do nothing yet: what the tutorial should show there is still to be decided.
class BatBuildingTutorial : public engine::LogicComponent {
public:
    static constexpr float kWaitSeconds = 0.1f;

    bool IsListening() const { return _listening; }
    bool IsWaiting() const { return _waiting; }

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<BatBuildingTutorial>& t);

private:
    void OnSinkUnlocked();
    void Listen(bool listen);
    engine::Sequence Co_AfterUnlock();

    engine::Ref<UnlockableSinkObject> _unlockableSinkObject;
    engine::Ref<BatBuilding> _batBuilding;
    bool _listening = false;
    bool _waiting = false;
};
