/*
 * Sets the shared item step to finish on the item-collected event with the collect effect.
 */
#include "tutorial/FtuePickUp.h"

#include "core/GameplayEvents.h"

FtuePickUp::FtuePickUp() : FtueItemStep(GameplayEvents::ItemCollectedEvent, VFXType::collect) {}

void FtuePickUp::Describe(engine::TypeInfo<FtuePickUp>& t) {
    t.Base<FtueItemStep>();
}
