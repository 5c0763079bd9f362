/*
 * Adds only hiding to the base class's completion.
 */
#include "tutorial/FtueUnlockPortal.h"

void FtueUnlockPortal::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueUnlockPortal::Describe(engine::TypeInfo<FtueUnlockPortal>& t) {
    t.Base<FTUEBaseItem>();
}
