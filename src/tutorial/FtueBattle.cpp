/*
 * Ties a tutorial step to BattleOverAction: it subscribes on activation, unsubscribes on
 * deactivation, and completes and hides itself when the event fires.
 */
#include "tutorial/FtueBattle.h"

#include "core/GameplayEvents.h"

void FtueBattle::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueBattle::OnActivate() {
    GameplayEvents::BattleOverAction.Subscribe(this, &FtueBattle::OnBattleOver);
}

void FtueBattle::OnDeactivate() {
    GameplayEvents::BattleOverAction.Unsubscribe(this, &FtueBattle::OnBattleOver);
}

void FtueBattle::OnBattleOver() {
    CompleteFTUE();
}

void FtueBattle::Describe(engine::TypeInfo<FtueBattle>& t) {
    t.Base<FTUEBaseItem>();
}
