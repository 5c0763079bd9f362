#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class CharacterController;
class Node;
}  // namespace engine
class FTUEController;
class GameManager;
class GroundDetect;
class StatManager;
class VirtualJoystick;

// Walks the character the way the joystick points, every physics step: turns the visible body
// smoothly towards the walking direction and moves the capsule at the base speed plus the
// "player_speed" stat, but never off the edge: a step whose ground probe finds no ground is not
// taken. A new player stands until tap to play; portals, death and the shop switch walking off.
class MovementController : public engine::LogicComponent {
public:
    static constexpr float GRAVITY = -9.8f;
    static constexpr float DELAY = 0.5f;
    static constexpr const char* PLAYER_SPEED = "player_speed";
    static constexpr const char* TUTORIAL_FIGHT_ID = "tutorial_fight_completed";

    void Construct(GameManager& gameManager, StatManager& statManager);

    // ---- Stats ---------------------------------------------------------------------
    void UpdateStats();
    void ResetStats();

    // ---- Switching -----------------------------------------------------------------
    void EnableMovement(bool value) { _canMove = value; }
    void ToggleMovement(bool value) { _canMove = value; }
    void StartEventListener() { _isTutorialOn = true; }
    bool CanMove() const;  // allowed to, and the joystick points somewhere

    // ---- Properties ----------------------------------------------------------------
    float Speed() const { return _moveSpeed; }
    void SetSpeed(float speed) { _moveSpeed = speed; }
    float CurrentMoveSpeed() const { return _currentVelocity; }
    float BonusSpeed() const { return _bonusSpeed; }
    bool IsTutorialOn() const { return _isTutorialOn; }
    glm::vec3 MoveDirection() const { return _moveDirection; }
    glm::quat LastRotation() const { return _lastRotation; }
    engine::CharacterController* CharacterController() const { return _controller; }

    // ---- Callbacks -----------------------------------------------------------------
    void Start() override;
    void FixedUpdate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<MovementController>& t);

private:
    void Move();
    void TurnBody(const glm::vec3& direction, float stepTime);
    bool HasGroundAhead() const;
    void ReportMissingReferences() const;

    glm::vec3 _moveDirection{0.f};
    glm::quat _lastRotation{1.f, 0.f, 0.f, 0.f};
    engine::CharacterController* _controller = nullptr;  // on this node, found before the first step
    engine::Ref<engine::Node> _body;
    engine::Ref<GroundDetect> _groundDetect;
    engine::Ref<GroundDetect> _groundDetectOffset;  // a second probe, not consulted
    float _groundDetectRange = 0.25f;               // m ahead where the debug probe point lies
    float _rotateSpeed = 10.f;                      // turning blend per second. [Limit: >= 0]
    float _moveSpeed = 5.f;                         // m/s before the stat bonus
    engine::Ref<VirtualJoystick> _virtualJoystick;
    engine::Ref<GameManager> _gameManager;
    engine::Ref<StatManager> _statManager;
    float _bonusSpeed = 0.f;
    float _currentVelocity = 0.f;
    bool _canMove = true;
    engine::Ref<FTUEController> _ftueController;  // injected, not read
    bool _isTutorialOn = false;                   // true: the player may walk
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem =
        nullptr;  // injected; project scope, outlives the scene
};
