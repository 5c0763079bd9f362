/*
 * Completes the shop step at once when the upgrade event arrives, or through a timed sequence that
 * UpdateSlot starts. Both end in CompleteFTUE, where the base class completes the step before it
 * is hidden. Show and Hide add only a log line to the base behaviour.
 */
#include "tutorial/FtueShop.h"

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"

void FtueShop::Show() {
    engine::Log("showing finger");
    FTUEBaseItem::Show();
}

void FtueShop::Hide() {
    engine::Log("Hiding finger");
    FTUEBaseItem::Hide();
}

void FtueShop::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueShop::UpdateSlot() {
    // Returns at once; the step completes from the sequence after 3 s, while OnUpgrade needs no
    // wait.
    StartSequence(Co_CompleteLater());
}

engine::Sequence FtueShop::Co_CompleteLater() {
    co_await engine::Wait(kSlotSeconds);
    CompleteFTUE();
}

void FtueShop::OnActivate() {
    GameplayEvents::UpgradeAction.Subscribe(this, &FtueShop::OnUpgrade);
}

void FtueShop::OnDeactivate() {
    GameplayEvents::UpgradeAction.Unsubscribe(this, &FtueShop::OnUpgrade);
}

void FtueShop::OnUpgrade() {
    CompleteFTUE();
}

void FtueShop::Describe(engine::TypeInfo<FtueShop>& t) {
    t.Base<FTUEBaseItem>()
        .Field("_finger", &FtueShop::_finger)
        .Operation("UpdateSlot", &FtueShop::UpdateSlot);
}
