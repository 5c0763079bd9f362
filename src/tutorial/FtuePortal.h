#pragma once

#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}
class MovementController;
class TeleportGate;

// The tutorial's way home: the player walking in is put down at the base gate's arrival point, with
// walking held off for the move so that no step of the controller lands between the two places.
class FtuePortal : public engine::LogicComponent {
public:
    static constexpr const char* PLAYER_TAG = "Player";

    void Start() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FtuePortal>& t);

private:
    void Carry(MovementController& traveller, const TeleportGate& gate);
    void ToggleMovement(bool on);
    std::string Where() const;

    engine::Ref<TeleportGate> _basePortal;
    engine::Ref<MovementController> _movementController;
};
