/*
 * Waits for one sink to be unlocked, with Show covering a sink that already is. ListenToSink is
 * the one place that changes the subscription, and activation, deactivation and completion all
 * call it.
 */
#include "tutorial/FtueStep6.h"

#include "tutorial/FtueStepChecks.h"
#include "unlockables/UnlockableSinkObject.h"

void FtueStep6::Show() {
    const UnlockableSinkObject* sink = _unlockable.Get();
    if (sink && sink->CurrentState() == UnlockableState::Unlocked) {
        CompleteFTUE();
        return;
    }
    FTUEBaseItem::Show();
}

void FtueStep6::CompleteFTUE() {
    // When OnUnlocked leads here, the handler is removed while the sink is still announcing, so
    // the event has to allow that. OnDeactivate's later call finds _listening false and does
    // nothing.
    ListenToSink(false);
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueStep6::Start() {
    if (!_unlockable) {
        ReportStepField(*this, "_unlockable", "is not set; no sink completes the step");
    }
}

void FtueStep6::OnActivate() {
    ListenToSink(true);
}

void FtueStep6::OnDeactivate() {
    ListenToSink(false);
}

void FtueStep6::OnUnlocked() {
    CompleteFTUE();
}

void FtueStep6::ListenToSink(bool listen) {
    UnlockableSinkObject* sink = _unlockable.Get();
    // Returning without a sink leaves _listening as it was, so the flag never claims a
    // subscription that was not made.
    if (!sink || listen == _listening) {
        return;
    }
    if (listen) {
        sink->OnUnlocked.Subscribe(this, &FtueStep6::OnUnlocked);
    } else {
        sink->OnUnlocked.Unsubscribe(this, &FtueStep6::OnUnlocked);
    }
    _listening = listen;
}

void FtueStep6::Describe(engine::TypeInfo<FtueStep6>& t) {
    t.Base<FTUEBaseItem>().Field("_unlockable", &FtueStep6::_unlockable);
}
