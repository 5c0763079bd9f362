/*
 * Shared body of the steps that end on one event: the derived class passes the event and the
 * effect, activation subscribes, and the event completes and hides the step. The arrow goes on
 * with Show and off with Hide, which also spawns the effect.
 */
#include "tutorial/FtueItemStep.h"

#include "engine/core/Node.h"
#include "presentation/ParticlePooler.h"

void FtueItemStep::Show() {
    SetArrowActive(true);
    FTUEBaseItem::Show();
}

void FtueItemStep::Hide() {
    FTUEBaseItem::Hide();
    SetArrowActive(false);
    // Without a pooler the step still hides, only with no effect.
    if (ParticlePooler* pooler = _particlePooler.Get()) {
        pooler->SpawnVFX(_effect, GetNode().Position());
    }
}

void FtueItemStep::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueItemStep::Construct(ParticlePooler& particlePooler) {
    _particlePooler = &particlePooler;
}

void FtueItemStep::OnActivate() {
    // The event is held by plain pointer, so it must outlive the step.
    _doneBy->Subscribe(this, &FtueItemStep::OnDone);
}

void FtueItemStep::OnDeactivate() {
    _doneBy->Unsubscribe(this, &FtueItemStep::OnDone);
}

void FtueItemStep::OnDone() {
    CompleteFTUE();
}

void FtueItemStep::SetArrowActive(bool active) {
    if (engine::Node* arrow = _arrow.Get()) {
        arrow->SetActive(active);
    }
}

void FtueItemStep::Describe(engine::TypeInfo<FtueItemStep>& t) {
    t.Base<FTUEBaseItem>().Field("_arrow", &FtueItemStep::_arrow).Inject(&FtueItemStep::Construct);
}
