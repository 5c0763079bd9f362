/*
 * Waits for one sink to be unlocked and completes on its announcement. Show first looks at the
 * sink's present state, which covers an unlocking that came earlier; otherwise the subscription
 * made in OnActivate brings the news. Activation and deactivation both go through ListenToSink,
 * which keeps the subscription and the _listening flag in step.
 */
#include "tutorial/FtueStep2.h"

#include "tutorial/FtueStepChecks.h"
#include "unlockables/UnlockableSinkObject.h"

void FtueStep2::Show() {
    const UnlockableSinkObject* sink = _unlockable.Get();
    // With no sink set the test fails and the step shows as usual, though nothing here will then
    // complete it.
    if (sink && sink->CurrentState() == UnlockableState::Unlocked) {
        CompleteFTUE();
        return;
    }
    FTUEBaseItem::Show();
}

void FtueStep2::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueStep2::Start() {
    if (!_unlockable) {
        ReportStepField(*this, "_unlockable", "is not set; no sink completes the step");
    }
}

void FtueStep2::OnActivate() {
    ListenToSink(true);
}

void FtueStep2::OnDeactivate() {
    ListenToSink(false);
}

// The step notices the vampire walking onto the sink, but that is not what it waits for: it is done
// by the payment alone.
void FtueStep2::OnContactEnter(engine::Collider& /*own*/, engine::Collider& other) {
    static_cast<void>(VampireBodyOf(other));
}

void FtueStep2::OnUnlocked() {
    CompleteFTUE();
}

void FtueStep2::ListenToSink(bool listen) {
    UnlockableSinkObject* sink = _unlockable.Get();
    // _listening records whether the handler is subscribed, so a repeated call with the same value
    // changes nothing and OnUnlocked is never added twice.
    if (!sink || listen == _listening) {
        return;
    }
    if (listen) {
        sink->OnUnlocked.Subscribe(this, &FtueStep2::OnUnlocked);
    } else {
        sink->OnUnlocked.Unsubscribe(this, &FtueStep2::OnUnlocked);
    }
    _listening = listen;
}

void FtueStep2::Describe(engine::TypeInfo<FtueStep2>& t) {
    t.Base<FTUEBaseItem>().Field("_unlockable", &FtueStep2::_unlockable);
}
