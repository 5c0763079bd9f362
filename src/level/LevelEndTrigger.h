#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Node;
}  // namespace engine

// The arena's exit: shut while the battle is fought, shown and opened when it is over. The vampire
// standing on it completes the level, once per opening.
class LevelEndTrigger : public engine::LogicComponent {
public:
    static constexpr float kJumpDistance = 2.0f;  // m from the trigger's centre that counts as on it

    // Shows or hides the exit and enables or disables its collider. Every call lets the exit fire once
    // more. Once the battle is over the exit stays open: a player who went home after the win must find
    // it working when they come back.
    void ToggleLevelEndTrigger(bool value);
    void ActivateEndPortal();  // the battle is over

    bool CanJump() const { return _canJump; }
    bool IsOpen() const { return _isOpen; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<LevelEndTrigger>& t);

private:
    engine::Ref<engine::Collider> _collider;
    std::vector<engine::Ref<engine::Node>> _childObjects;  // shown while the exit is open
    bool _canJump = true;                                  // the exit may still fire in this opening
    bool _battleOver = false;
    bool _isOpen = false;
};
