/*
 * Unlocks its target, then shows, completes and hides itself within the one call to Show, without
 * waiting for an event or checking the unlocking's result.
 */
#include "tutorial/FtueUnlockItems.h"

#include "tutorial/FtueStepChecks.h"
#include "unlockables/UnlockableBase.h"

void FtueUnlockItems::Show() {
    // Without a target the step opens nothing but still completes.
    if (UnlockableBase* unlockable = _unlockableBase.Get()) {
        unlockable->Unlock();
    }
    FTUEBaseItem::Show();
    CompleteFTUE();
}

void FtueUnlockItems::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueUnlockItems::Start() {
    if (!_unlockableBase) {
        ReportStepField(*this, "_unlockableBase", "is not set; the step opens nothing");
    }
}

void FtueUnlockItems::Describe(engine::TypeInfo<FtueUnlockItems>& t) {
    t.Base<FTUEBaseItem>().Field("_unlockableBase", &FtueUnlockItems::_unlockableBase);
}
