#include "tutorial/FtueBatProduce.h"

#include "core/GameplayEvents.h"
#include "tutorial/FtueStepChecks.h"

void FtueBatProduce::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueBatProduce::OnActivate() {
    GameplayEvents::BatSpawnEvent.Subscribe(this, &FtueBatProduce::OnBatSpawned);
}

void FtueBatProduce::OnDeactivate() {
    GameplayEvents::BatSpawnEvent.Unsubscribe(this, &FtueBatProduce::OnBatSpawned);
}

// The step notices the vampire walking up to the building, but that is not what it waits for: it is
// done by the bat alone.
void FtueBatProduce::OnContactEnter(engine::Collider& /*own*/, engine::Collider& other) {
    static_cast<void>(VampireBodyOf(other));
}

void FtueBatProduce::OnBatSpawned() {
    CompleteFTUE();
}

void FtueBatProduce::Describe(engine::TypeInfo<FtueBatProduce>& t) {
    t.Base<FTUEBaseItem>();
}
