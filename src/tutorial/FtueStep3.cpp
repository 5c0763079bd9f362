/*
 * Completes on the whistle event, or straight from Show when the cow is already dead. Either way
 * CompleteFTUE does the work in a fixed order: stop listening, send the bat, complete the step in
 * the base class, hide it.
 */
#include "tutorial/FtueStep3.h"

#include "characters/Base.h"
#include "characters/Cow.h"
#include "core/GameplayEvents.h"
#include "tutorial/FtueStepChecks.h"

void FtueStep3::Show() {
    const Cow* watched = cow.Get();
    if (watched && watched->CurrentState() == Cow::CowState::DEAD) {
        CompleteFTUE();
        return;
    }
    FTUEBaseItem::Show();
}

void FtueStep3::CompleteFTUE() {
    // A later whistle must not send another bat through this handler. OnDeactivate unsubscribes
    // again, so a second removal has to be harmless.
    GameplayEvents::WhistleAction.Unsubscribe(this, &FtueStep3::OnWhistle);
    ::Base* base = _base.Get();
    Cow* watched = cow.Get();
    // Both references are needed to send a bat; if either is null, the step still completes
    // without one.
    if (base && watched) {
        base->AssignBat(*watched);
    }
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueStep3::Start() {
    if (!cow) {
        ReportStepField(*this, "cow", "is not set; no bat is sent to a cow when the step is done");
    }
}

void FtueStep3::OnActivate() {
    GameplayEvents::WhistleAction.Subscribe(this, &FtueStep3::OnWhistle);
}

void FtueStep3::OnDeactivate() {
    GameplayEvents::WhistleAction.Unsubscribe(this, &FtueStep3::OnWhistle);
}

void FtueStep3::OnWhistle() {
    CompleteFTUE();
}

void FtueStep3::Describe(engine::TypeInfo<FtueStep3>& t) {
    t.Base<FTUEBaseItem>().Field("cow", &FtueStep3::cow).Field("_base", &FtueStep3::_base);
}
