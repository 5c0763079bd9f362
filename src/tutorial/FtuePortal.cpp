/*
 * Moves the player to another gate's spawn point on contact. OnContactEnter picks out the
 * traveller, Carry makes the jump with capsule and walking switched off, and Start reports unset
 * references, which are passed over silently during a contact.
 */
#include "tutorial/FtuePortal.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "level/TeleportGate.h"
#include "player/MovementController.h"

void FtuePortal::OnContactEnter(engine::Collider& /*own*/, engine::Collider& other) {
    engine::Node& entering = other.GetNode();
    MovementController* traveller = entering.GetComponent<MovementController>();
    // Both tests must hold: a tagged node without a MovementController is not carried, nor is a
    // node that has one but lacks the tag.
    if (entering.Tag() != PLAYER_TAG || !traveller) {
        return;
    }
    if (const TeleportGate* gate = _basePortal.Get()) {
        Carry(*traveller, *gate);
    }
}

// The capsule is switched off for the jump: a character controller that is on would sweep from the
// old place to the new one and stop at the first wall between them.
void FtuePortal::Carry(MovementController& traveller, const TeleportGate& gate) {
    engine::Node* arrival = gate.SpawnPoint();
    // Tested before anything is switched off, so a gate without a spawn point leaves capsule and
    // walking as they were.
    if (!arrival) {
        return;
    }
    auto* capsule = traveller.GetNode().GetComponent<engine::CharacterController>();
    if (capsule) {
        capsule->SetEnabled(false);
    }
    ToggleMovement(false);
    traveller.GetNode().SetPosition(arrival->Position());
    if (capsule) {
        capsule->SetEnabled(true);
    }
    // Walking returns last, once the capsule is on again at the new place.
    ToggleMovement(true);
}

void FtuePortal::ToggleMovement(bool on) {
    if (MovementController* movement = _movementController.Get()) {
        movement->ToggleMovement(on);
    }
}

void FtuePortal::Start() {
    if (!_basePortal) {
        engine::LogError(Where() + ": _basePortal is not set; the player walking in stays where it is");
    }
    if (!_movementController) {
        engine::LogError(Where() + ": _movementController is not set; walking goes on during the move");
    }
}

std::string FtuePortal::Where() const {
    return "FtuePortal on node '" + GetNode().Path() + "' of scene '" + GetScene().Name() + "'";
}

void FtuePortal::Describe(engine::TypeInfo<FtuePortal>& t) {
    t.Field("_basePortal", &FtuePortal::_basePortal)
        .Field("_movementController", &FtuePortal::_movementController);
}
