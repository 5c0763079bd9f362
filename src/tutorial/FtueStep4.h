#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

class UnlockableBase;

// Opens its unlockable as it shows (when it can be paid) and is done at once, paid or not.
class FtueStep4 : public FTUEBaseItem {
public:
    void Show() override;
    void CompleteFTUE() override;

    void Start() override;

    static void Describe(engine::TypeInfo<FtueStep4>& t);

private:
    engine::Ref<UnlockableBase> _unlockableBase;
};
