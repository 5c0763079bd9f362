/*
 * Sends the target node with the arrow event at the start and on every update, and nothing while
 * the target is null.
 */
#include "unlockables/ArrowBatProduce.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"

void ArrowBatProduce::Start() {
    PointAtTarget();
}

void ArrowBatProduce::Update() {
    PointAtTarget();
}

void ArrowBatProduce::PointAtTarget() {
    if (engine::Node* node = target.Get()) {
        GameplayEvents::SendFtueArrowAction(node);
    }
}
