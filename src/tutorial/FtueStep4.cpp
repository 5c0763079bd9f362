/*
 * Runs its whole course inside Show: unlock, show, complete, hide. It subscribes to nothing and
 * does not look at whether the unlocking worked.
 */
#include "tutorial/FtueStep4.h"

#include "tutorial/FtueStepChecks.h"
#include "unlockables/UnlockableBase.h"

void FtueStep4::Show() {
    // A null reference skips only the unlocking, so the step still completes.
    if (UnlockableBase* unlockable = _unlockableBase.Get()) {
        unlockable->Unlock();
    }
    FTUEBaseItem::Show();
    CompleteFTUE();
}

void FtueStep4::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueStep4::Start() {
    if (!_unlockableBase) {
        ReportStepField(*this, "_unlockableBase", "is not set; the step opens nothing");
    }
}

void FtueStep4::Describe(engine::TypeInfo<FtueStep4>& t) {
    t.Base<FTUEBaseItem>().Field("_unlockableBase", &FtueStep4::_unlockableBase);
}
