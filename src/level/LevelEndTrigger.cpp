/*
 * Opens the arena's exit and turns the vampire's presence on it into one reload request. The
 * battle-over event latches _battleOver, after which the exit can no longer be shut. Contacts
 * count only while _isOpen and _canJump both hold.
 */
#include "level/LevelEndTrigger.h"

#include <glm/geometric.hpp>

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "player/Vampire.h"

void LevelEndTrigger::ToggleLevelEndTrigger(bool value) {
    _canJump = true;
    // After the win, a call with false still gives open = true.
    const bool open = value || _battleOver;
    _isOpen = open;
    if (engine::Collider* collider = _collider.Get()) {
        collider->SetEnabled(open);
    }
    for (const engine::Ref<engine::Node>& child : _childObjects) {
        if (child) {
            child->SetActive(open);
        }
    }
}

void LevelEndTrigger::ActivateEndPortal() {
    _battleOver = true;
    ToggleLevelEndTrigger(true);
}

void LevelEndTrigger::OnActivate() {
    GameplayEvents::BattleOverAction.Subscribe(this, &LevelEndTrigger::ActivateEndPortal);
}

void LevelEndTrigger::OnDeactivate() {
    GameplayEvents::BattleOverAction.Unsubscribe(this, &LevelEndTrigger::ActivateEndPortal);
}

void LevelEndTrigger::OnContactStay(engine::Collider&, engine::Collider& other) {
    if (!_canJump || !_isOpen) {
        return;
    }
    const Vampire* vampire = other.GetNode().GetComponentInParent<Vampire>();
    if (!vampire) {
        return;
    }
    // Tested on each contact rather than on entry, since the collider may be touched before the
    // vampire is near enough: 1.9 m fires, exactly 2.0 m does not.
    if (glm::distance(vampire->GetNode().Position(), GetNode().Position()) >= kJumpDistance) {
        return;
    }
    // Cleared before the event goes out, so the next contact cannot request a second reload.
    _canJump = false;
    GameplayEvents::SendReloadLevel();
}

void LevelEndTrigger::Describe(engine::TypeInfo<LevelEndTrigger>& t) {
    t.Field("_collider", &LevelEndTrigger::_collider)
        .Field("_childObjects", &LevelEndTrigger::_childObjects)
        .Field("_canJump", &LevelEndTrigger::_canJump)
        .Operation("ToggleLevelEndTrigger", &LevelEndTrigger::ToggleLevelEndTrigger)
        .Operation("ActivateEndPortal", &LevelEndTrigger::ActivateEndPortal);
}
