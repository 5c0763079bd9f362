/*
 * Two routes end this step: the portal exit event, and a contact check that runs while something
 * stays in the trigger volume. Both go through CompleteFTUE, which drops the event subscription
 * before the base class completes the step, then hides it.
 */
#include "tutorial/FtuePortalUnlocked.h"

#include "core/GameplayEvents.h"
#include "tutorial/FtueStepChecks.h"

void FtuePortalUnlocked::CompleteFTUE() {
    GameplayEvents::PortalExitAction.Unsubscribe(this, &FtuePortalUnlocked::OnPortalExit);
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtuePortalUnlocked::OnActivate() {
    GameplayEvents::PortalExitAction.Subscribe(this, &FtuePortalUnlocked::OnPortalExit);
}

void FtuePortalUnlocked::OnDeactivate() {
    GameplayEvents::PortalExitAction.Unsubscribe(this, &FtuePortalUnlocked::OnPortalExit);
}

void FtuePortalUnlocked::OnPortalExit() {
    CompleteFTUE();
}

void FtuePortalUnlocked::OnContactStay(engine::Collider& /*own*/, engine::Collider& other) {
    if (IsVampireWithin(*this, other, kCompleteDistance)) {
        // Only this route reports the fight as won; OnPortalExit completes the step without
        // sending that event.
        GameplayEvents::SendCompleteTutorialFightEvent();
        CompleteFTUE();
    }
}

void FtuePortalUnlocked::Describe(engine::TypeInfo<FtuePortalUnlocked>& t) {
    t.Base<FTUEBaseItem>();
}
