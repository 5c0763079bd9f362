#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

// Done when every spawn zone of the arena is clear.
class FtueBattle : public FTUEBaseItem {
public:
    void CompleteFTUE() override;

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueBattle>& t);

private:
    void OnBattleOver();
};
