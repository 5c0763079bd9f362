/*
 * Completes and hides the step from physics contact: each OnContactStay tests the vampire's
 * distance afresh, with no memory of an earlier completion.
 */
#include "tutorial/FtueMakeAnUpdate.h"

#include "tutorial/FtueStepChecks.h"

void FtueMakeAnUpdate::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueMakeAnUpdate::OnContactStay(engine::Collider& /*own*/, engine::Collider& other) {
    if (IsVampireWithin(*this, other, kCompleteDistance)) {
        CompleteFTUE();
    }
}

void FtueMakeAnUpdate::Describe(engine::TypeInfo<FtueMakeAnUpdate>& t) {
    t.Base<FTUEBaseItem>();
}
