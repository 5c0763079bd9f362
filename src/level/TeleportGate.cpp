#include "level/TeleportGate.h"

#include "characters/Base.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "player/MovementController.h"

void TeleportGate::Construct(GameManager& gameManager) {
    _gameManager = &gameManager;
    if (IsActiveAndEnabled()) {
        RegisterAsArenaPortal();
    }
}

void TeleportGate::Start() {
    if (!_spawnPoint) {
        const std::string& file = GetScene().SourcePath();
        engine::LogError((file.empty() ? "scene " + GetScene().Name() : file) + ": TeleportGate on node '" +
                         GetNode().Path() + "': _spawnPoint is not set; nobody arrives through it");
    }
}

// A gate that was shut when it went away reopens on its return: the sequence that would have opened it
// stopped with it.
void TeleportGate::OnActivate() {
    RegisterAsArenaPortal();
    if (_closed && _canToggle) {
        StartSequence(Co_Reopen());
    }
}

// Arenas come and go with the levels: the base learns where the way home stands from the gate itself.
void TeleportGate::RegisterAsArenaPortal() {
    if (_portalType != ::PortalType::ARENA || !_gameManager) {
        return;
    }
    if (::Base* base = _gameManager->Base()) {
        base->SetArenaPortal(this);
    }
}

void TeleportGate::OnContactEnter(engine::Collider& /*own*/, engine::Collider& other) {
    engine::Node& traveller = other.GetNode();
    if (_closed || traveller.Tag() != PLAYER_TAG || !traveller.GetComponent<MovementController>()) {
        return;
    }
    Close();
    engine::CharacterController* controller = traveller.GetComponent<engine::CharacterController>();
    if (controller) {
        controller->SetEnabled(false);
    }
    GameplayEvents::SendTeleportAction(&traveller, _portalType);
    // The base switches the controller on again once it has moved the player. When nothing moved it
    // (no base, or no gate to arrive at), the player must still walk.
    if (controller && !controller->IsEnabled()) {
        controller->SetEnabled(true);
    }
    if (_canToggle) {
        StartSequence(Co_Reopen());
    }
}

void TeleportGate::Close() {
    _closed = true;
    if (engine::Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
}

void TeleportGate::Reopen() {
    _closed = false;
    if (engine::Collider* collider = _collider.Get()) {
        collider->SetEnabled(true);
    }
}

engine::Sequence TeleportGate::Co_Reopen() {
    co_await engine::Wait(_timer);
    Reopen();
}

void TeleportGate::Describe(engine::TypeInfo<TeleportGate>& t) {
    t.Field("_portalType", &TeleportGate::_portalType)
        .Field("_minDistance", &TeleportGate::_minDistance)
        .Field("_spawnPoint", &TeleportGate::_spawnPoint)
        .Field("_collider", &TeleportGate::_collider)
        .Field("_timer", &TeleportGate::_timer)
        .Field("_canToggle", &TeleportGate::_canToggle)
        .Inject(&TeleportGate::Construct);
}
