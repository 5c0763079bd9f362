/*
 * Holds a subscription to the sink's unlock event until the sink opens, is found already open at
 * start, or this component is destroyed. The unlock starts a sequence that keeps _waiting true for
 * kWaitSeconds.
 */
#include "unlockables/BatBuildingTutorial.h"

#include "unlockables/BatBuilding.h"
#include "unlockables/UnlockableSinkObject.h"

void BatBuildingTutorial::Start() {
    Listen(true);
    const UnlockableSinkObject* sink = _unlockableSinkObject.Get();
    if (sink && sink->CurrentState() == UnlockableState::Unlocked) {
        Listen(false);
    }
}

void BatBuildingTutorial::OnSinkUnlocked() {
    Listen(false);
    StartSequence(Co_AfterUnlock());
}

engine::Sequence BatBuildingTutorial::Co_AfterUnlock() {
    _waiting = true;
    co_await engine::Wait(kWaitSeconds);
    _waiting = false;
}

void BatBuildingTutorial::Listen(bool listen) {
    UnlockableSinkObject* sink = _unlockableSinkObject.Get();
    // A repeated call with the same value stops here, so OnDestroy may call Listen(false) after
    // OnSinkUnlocked has already left the event.
    if (!sink || listen == _listening) {
        return;
    }
    if (listen) {
        sink->OnUnlocked.Subscribe(this, &BatBuildingTutorial::OnSinkUnlocked);
    } else {
        sink->OnUnlocked.Unsubscribe(this, &BatBuildingTutorial::OnSinkUnlocked);
    }
    _listening = listen;
}

void BatBuildingTutorial::OnDestroy() {
    Listen(false);
}

void BatBuildingTutorial::Describe(engine::TypeInfo<BatBuildingTutorial>& t) {
    t.Field("_unlockableSinkObject", &BatBuildingTutorial::_unlockableSinkObject)
        .Field("_batBuilding", &BatBuildingTutorial::_batBuilding);
}
