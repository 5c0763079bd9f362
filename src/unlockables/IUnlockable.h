#pragma once

#include "unlockables/UnlockableState.h"

// Something the player opens by paying for it.
class IUnlockable {
public:
    virtual ~IUnlockable() = default;
    virtual void Unlock() = 0;
    virtual void SetUnlockState(UnlockableState state) = 0;
    virtual bool CanUnlock() = 0;
};
