#include "tutorial/FtueDrop.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "presentation/ParticlePooler.h"

void FtueDrop::Show() {
    SetArrowActive(true);
    FTUEBaseItem::Show();
}

void FtueDrop::Hide() {
    FTUEBaseItem::Hide();
    SetArrowActive(false);
    if (ParticlePooler* pooler = _particlePooler.Get()) {
        pooler->SpawnVFX(VFXType::drop, GetNode().Position());
    }
}

void FtueDrop::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueDrop::Construct(ParticlePooler& particlePooler) {
    _particlePooler = &particlePooler;
}

void FtueDrop::OnActivate() {
    GameplayEvents::ItemDroppedEvent.Subscribe(this, &FtueDrop::OnItemDropped);
}

void FtueDrop::OnDeactivate() {
    GameplayEvents::ItemDroppedEvent.Unsubscribe(this, &FtueDrop::OnItemDropped);
}

void FtueDrop::OnItemDropped() {
    CompleteFTUE();
}

void FtueDrop::SetArrowActive(bool active) {
    if (engine::Node* arrow = _arrow.Get()) {
        arrow->SetActive(active);
    }
}

void FtueDrop::Describe(engine::TypeInfo<FtueDrop>& t) {
    t.Base<FTUEBaseItem>().Field("_arrow", &FtueDrop::_arrow).Inject(&FtueDrop::Construct);
}
