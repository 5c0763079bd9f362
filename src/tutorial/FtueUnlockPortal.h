#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

// Done only when another part of the game completes it, as the arena's fight area does when the
// vampire walks in.
class FtueUnlockPortal : public FTUEBaseItem {
public:
    void CompleteFTUE() override;

    static void Describe(engine::TypeInfo<FtueUnlockPortal>& t);
};
