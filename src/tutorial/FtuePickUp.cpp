#include "tutorial/FtuePickUp.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "presentation/ParticlePooler.h"

void FtuePickUp::Show() {
    SetArrowActive(true);
    FTUEBaseItem::Show();
}

void FtuePickUp::Hide() {
    FTUEBaseItem::Hide();
    SetArrowActive(false);
    if (ParticlePooler* pooler = _particlePooler.Get()) {
        pooler->SpawnVFX(VFXType::collect, GetNode().Position());
    }
}

void FtuePickUp::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtuePickUp::Construct(ParticlePooler& particlePooler) {
    _particlePooler = &particlePooler;
}

void FtuePickUp::OnActivate() {
    GameplayEvents::ItemCollectedEvent.Subscribe(this, &FtuePickUp::OnItemCollected);
}

void FtuePickUp::OnDeactivate() {
    GameplayEvents::ItemCollectedEvent.Unsubscribe(this, &FtuePickUp::OnItemCollected);
}

void FtuePickUp::OnItemCollected() {
    CompleteFTUE();
}

void FtuePickUp::SetArrowActive(bool active) {
    if (engine::Node* arrow = _arrow.Get()) {
        arrow->SetActive(active);
    }
}

void FtuePickUp::Describe(engine::TypeInfo<FtuePickUp>& t) {
    t.Base<FTUEBaseItem>().Field("_arrow", &FtuePickUp::_arrow).Inject(&FtuePickUp::Construct);
}
