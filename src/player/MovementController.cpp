/*
 * Turns joystick input into capsule motion once per physics step. Two flags gate a step:
 * _isTutorialOn, loaded from the save in Start or set by the tap-to-play event, and _canMove,
 * switched by EnableMovement and ToggleMovement. Construct ties the speed bonus to the stat
 * manager, and Start finds the controller that Move needs. Move then reads the joystick, turns the
 * body, stores the current speed for readers such as the animator controller, and moves the
 * capsule if the ground probe agrees.
 */
#include "player/MovementController.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "framework/save/ISaveSystem.h"
#include "level/GroundDetect.h"
#include "player/VirtualJoystick.h"
#include "progression/StatManager.h"
#include "tutorial/FTUEController.h"

namespace {

constexpr float kNoDirection = 1e-10f;  // squared length below which the joystick points nowhere
constexpr float kProbeHeight = 3.f;     // m above the character the debug probe point is lifted

}  // namespace

// Subscribes first and then calls UpdateStats by hand, so the bonus is filled in even if the stats
// do not change afterwards.
void MovementController::Construct(GameManager& gameManager, StatManager& statManager) {
    _gameManager = gameManager;
    _statManager = statManager;
    statManager.OnStatsChanged.Subscribe(this, &MovementController::UpdateStats);
    UpdateStats();
}

// ---- Stats -------------------------------------------------------------------------

void MovementController::UpdateStats() {
    // Halves go to the even neighbour: a sum of 2.5 becomes 2 and 3.5 becomes 4. Without the stat
    // the previous bonus stays, cut to a whole number.
    if (_statManager && _statManager->IfStatExits(PLAYER_SPEED)) {
        const SimpleStat stat = _statManager->GetSimpleStat(PLAYER_SPEED);
        _bonusSpeed = static_cast<float>(engine::RoundHalfToEven(stat.BaseValue + stat.BonusValue));
    } else {
        _bonusSpeed = std::trunc(_bonusSpeed);
    }
}

void MovementController::ResetStats() {
    if (_statManager) {
        _statManager->ResetStat(PLAYER_SPEED);
    }
}

bool MovementController::CanMove() const {
    if (!_canMove || !_virtualJoystick) {
        return false;
    }
    // The dot product is the squared length, so the limit corresponds to an offset length of about
    // 1e-5 and needs no square root. Passing this test also gives Move a direction that TurnBody
    // can look along.
    const glm::vec2 direction = _virtualJoystick->Offset();
    return glm::dot(direction, direction) >= kNoDirection;
}

// ---- Callbacks ---------------------------------------------------------------------

void MovementController::Start() {
    // The flag is false without a save system and when the save has no such key; walking then
    // waits for StartEventListener.
    _isTutorialOn = _saveSystem && _saveSystem->GetValue<bool>(TUTORIAL_FIGHT_ID, false);
    _controller = GetNode().GetComponent<engine::CharacterController>();
    ReportMissingReferences();
}

// A character without its parts stands still rather than failing every physics step.
void MovementController::ReportMissingReferences() const {
    const std::string where = "MovementController on " + GetNode().Name() + ": ";
    if (!_controller) {
        engine::LogError(where + "no CharacterController on the same object; it will not move");
    }
    if (!_groundDetect) {
        engine::LogError(where + "_groundDetect is not set; it will not move");
    }
    if (!_virtualJoystick) {
        engine::LogError(where + "_virtualJoystick is not set; it will not move");
    }
    if (!_body) {
        engine::LogWarning(where + "_body is not set; nothing turns");
    }
}

void MovementController::FixedUpdate() {
    Move();
}

void MovementController::OnActivate() {
    // Both events just write a flag. One raised while this component is deactivated is not heard,
    // and the flag keeps its value.
    GameplayEvents::TapToPlayAction.Subscribe(this, &MovementController::StartEventListener);
    GameplayEvents::ToggleMovement.Subscribe(this, &MovementController::ToggleMovement);
}

void MovementController::OnDeactivate() {
    GameplayEvents::TapToPlayAction.Unsubscribe(this, &MovementController::StartEventListener);
    GameplayEvents::ToggleMovement.Unsubscribe(this, &MovementController::ToggleMovement);
}

// The stat subscription lasts the whole life; the stat manager may outlive this object.
void MovementController::OnDestroy() {
    if (StatManager* statManager = _statManager.Get()) {
        statManager->OnStatsChanged.Unsubscribe(this, &MovementController::UpdateStats);
    }
}

// ---- Moving ------------------------------------------------------------------------

void MovementController::Move() {
    if (!_isTutorialOn || !CanMove()) {
        return;
    }
    const float stepTime = engine::Time::DeltaTime();
    const glm::vec2 direction = _virtualJoystick->Offset();
    _moveDirection = glm::vec3(direction.x, 0.f, direction.y);
    TurnBody(_moveDirection, stepTime);

    const float speed = _moveSpeed + _bonusSpeed;
    // Measured while y is still 0, so it covers the walk alone: an offset of (0.3, 0.4) has length
    // 0.5, and at speed 5 + 2 = 7 gives 3.5. TurnBody also runs before gravity is written into y,
    // or the body would tilt downwards.
    _currentVelocity = glm::length(_moveDirection) * speed;
    _moveDirection.y = GRAVITY;
    // A refused step has already turned the body and updated the stored speed; just the
    // displacement is dropped, its downward part included.
    if (_controller && HasGroundAhead()) {
        _controller->Move(_moveDirection * stepTime * speed);
    }
}

void MovementController::TurnBody(const glm::vec3& direction, float stepTime) {
    const glm::quat target = engine::LookRotation(direction, engine::kUp);
    if (engine::Node* body = _body.Get()) {
        // With the default rate of 10 and a step of 0.02 s the weight is 0.2, about a fifth of the
        // remaining turn per step.
        body->SetRotation(engine::NormalizedBlend(body->Rotation(), target, _rotateSpeed * stepTime));
    }
    // Keeps the goal of the turn, not the blended pose, and is set even when there is no body.
    _lastRotation = target;
}

bool MovementController::HasGroundAhead() const {
    const GroundDetect* probe = _groundDetect.Get();
    if (!probe) {
        return false;
    }
    const engine::Node& self = GetNode();
    const glm::vec3 probePoint =
        self.Position() + glm::normalize(self.Forward()) * _groundDetectRange + kProbeHeight * engine::kUp;
    return probe->OnGround(probePoint);
}

void MovementController::Describe(engine::TypeInfo<MovementController>& t) {
    t.Field("_body", &MovementController::_body)
        .Field("_groundDetect", &MovementController::_groundDetect)
        .Field("_groundDetectOffset", &MovementController::_groundDetectOffset)
        .Field("_groundDetectRange", &MovementController::_groundDetectRange)
        .Field("_rotateSpeed", &MovementController::_rotateSpeed)
        .Field("_moveSpeed", &MovementController::_moveSpeed)
        .Field("_virtualJoystick", &MovementController::_virtualJoystick)
        .Injected("_ftueController", &MovementController::_ftueController)
        .Injected("_saveSystem", &MovementController::_saveSystem)
        .Inject(&MovementController::Construct);
}
