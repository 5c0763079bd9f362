/*
 * Looks up the pop animation on its own node once, at creation, and replays it on each activation;
 * without one, activation does nothing.
 */
#include "unlockables/Building.h"

#include "engine/core/Node.h"
#include "presentation/ScaleAnimations.h"

void Building::OnCreate() {
    _scaleStepAnim = GetNode().GetComponent<ScaleStepAnim>();
}

void Building::OnActivate() {
    if (ScaleStepAnim* pop = _scaleStepAnim.Get()) {
        pop->Play();
    }
}

void Building::Describe(engine::TypeInfo<Building>& t) {
    t.Field("_teamType", &Building::_teamType).Field("_capacity", &Building::_capacity);
}
