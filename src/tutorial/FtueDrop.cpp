/*
 * Chooses the item-dropped event and the drop effect for the shared item step.
 */
#include "tutorial/FtueDrop.h"

#include "core/GameplayEvents.h"

FtueDrop::FtueDrop() : FtueItemStep(GameplayEvents::ItemDroppedEvent, VFXType::drop) {}

void FtueDrop::Describe(engine::TypeInfo<FtueDrop>& t) {
    t.Base<FtueItemStep>();
}
