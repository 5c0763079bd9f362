/*
 * Completes on the cow event, or straight from Show when its own cow is already dead. The cow
 * reference serves only that early check, while the event is heard from OnActivate to
 * OnDeactivate.
 */
#include "tutorial/FtueStep5.h"

#include "characters/Cow.h"
#include "core/GameplayEvents.h"
#include "tutorial/FtueStepChecks.h"

void FtueStep5::Show() {
    const Cow* watched = cow.Get();
    if (watched && watched->CurrentState() == Cow::CowState::DEAD) {
        CompleteFTUE();
        return;
    }
    FTUEBaseItem::Show();
}

void FtueStep5::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueStep5::Start() {
    if (!cow) {
        ReportStepField(*this, "cow", "is not set; a cow drained before the step shows leaves it waiting");
    }
}

void FtueStep5::OnActivate() {
    GameplayEvents::CowUnlockedAction.Subscribe(this, &FtueStep5::OnCowUnlocked);
}

void FtueStep5::OnDeactivate() {
    GameplayEvents::CowUnlockedAction.Unsubscribe(this, &FtueStep5::OnCowUnlocked);
}

// The event brings no cow with it, so the step completes whichever cow caused it, not just the one
// in the field.
void FtueStep5::OnCowUnlocked() {
    CompleteFTUE();
}

void FtueStep5::Describe(engine::TypeInfo<FtueStep5>& t) {
    t.Base<FTUEBaseItem>().Field("cow", &FtueStep5::cow);
}
