/*
 * Drives an enemy through a state machine that FixedUpdate steps. Idle looks for a target, chase
 * sends the navigation agent after it until it is in range, attack stops the agent and starts the
 * attack loop, and die holds the death animation. The current target links the states: losing it
 * leads back to idle, gaining one leads to chase. SetUpCharacter has to run first, since it
 * registers the states and records the chassis rotation they ease back to.
 */
#include "characters/HumanEnemy.h"

#include <glm/geometric.hpp>

#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"

void HumanEnemy::SetUpCharacter() {
    CharacterBehaviour::SetUpCharacter();
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) {
        _navmesh = *agent;
        agent->SetSpeed(MovementSpeed());
    }
    if (engine::Node* chassis = _chassis.Get()) {
        // Recorded before the idle state is set, because entering idle eases the chassis towards
        // this rotation.
        _defaultLocalRotation = chassis->LocalRotation();
    }
    _originalPosition = GetNode().Position();
    _originalPos = _originalPosition;
    RegisterStates();
    _stateMachine.SetState(kIdleState);
}

void HumanEnemy::RegisterStates() {
    _stateMachine.RegisterState(
        kIdleState, [this] { OnIdleEnter(); }, [this] { OnIdleUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        kChaseState, [this] { OnChaseEnter(); }, [this] { OnChaseUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        kAttackState, [this] { OnAttackEnter(); }, [this] { OnAttackUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        kDieState, [this] { OnDieEnter(); }, [this] { OnDieUpdate(); }, nullptr, nullptr);
    // Only an enemy whose state count reaches past the wait state gets one; StateName applies the
    // same count.
    if (_stateCount > kWaitState) {
        _stateMachine.RegisterState(
            kWaitState, [this] { OnWaitEnter(); }, [this] { OnWaitUpdate(); }, nullptr, nullptr);
    }
}

const char* HumanEnemy::StateName(std::int32_t state) const {
    static constexpr const char* kNames[] = {"IDLE", "CHASE", "ATTACK", "DIE", "WAIT"};
    // The names stand in the order of the state numbers. The last bound keeps a larger state count
    // from reading past the table; such a state has an empty name.
    return state >= 0 && state < _stateCount && state <= kWaitState ? kNames[state] : "";
}

void HumanEnemy::FixedUpdate() {
    if (IsPassive()) {
        return;
    }
    // Stepped before the alive test below, so that a dead enemy still runs its die state while
    // targeting and walking are skipped.
    _stateMachine.Update();
    const char* name = StateName(_stateMachine.GetState());
    if (_state != name) {
        _state = name;
    }
    if (!IsAlive()) {
        return;
    }
    const CharacterBehaviour* target = CurrentTarget();
    // Tested after the step, so a living target found by this step's idle update already counts
    // and the chase it started is not undone.
    if (!target || !target->IsAlive()) {
        _stateMachine.SetState(kIdleState);
    }
    // While attacking, the walking choice is left out, as it would replace the attack's animation
    // with RUN or IDLE. A missing agent counts as standing still.
    if (!_stateMachine.IsState(kAttackState)) {
        const engine::NavMeshAgent* agent = _navmesh.Get();
        PlayWalkingAnimation(agent ? glm::length(agent->Velocity()) : 0.f);
    }
}

void HumanEnemy::PlayWalkingAnimation(float speed) {
    // The threshold itself still counts as standing: with 0.1, a speed of 0.1 plays IDLE and 0.2
    // plays RUN.
    PlayUnlessCurrent(speed > RunThreshold() ? "RUN" : "IDLE");
}

// ---- The states ----------------------------------------------------------------------

void HumanEnemy::OnIdleEnter() {
    EaseChassis();
    StopAttackLoop();
    if (PacesAnimations()) {
        SetAnimatorSpeed(1.f);
    }
}

void HumanEnemy::OnIdleUpdate() {
    FindEnemyTarget();
    if (CurrentTarget()) {
        _stateMachine.SetState(kChaseState);
    }
}

void HumanEnemy::OnChaseEnter() {
    EaseChassis();
    if (PacesAnimations()) {
        SetAnimatorSpeed(1.f);
    }
}

void HumanEnemy::OnChaseUpdate() {
    // The search comes first so that the destination follows the latest target. Both repeat on
    // each update, because the target can move after the agent has been sent.
    FindEnemyTarget();
    ChaseTarget();
    if (IsEnemyInRange()) {
        _stateMachine.SetState(kAttackState);
    }
}

void HumanEnemy::OnAttackEnter() {
    StartAnotherAttackLoop();
    Stop();
    if (PacesAnimations()) {
        // Entering idle or chase sets the speed back to 1 under the same condition.
        SetAnimatorSpeed(Settings()->AttackAnimationSpeed);
    }
}

void HumanEnemy::FaceTargetOrChase() {
    if (IsEnemyInRange()) {
        TurnToTarget();
    } else {
        _stateMachine.SetState(kChaseState);
    }
}

void HumanEnemy::DropTargetOutOfSight() {
    if (IsOutOfSight()) {
        // Cleared before the switch, because idle moves on to chase as soon as it sees a current
        // target.
        SetCurrentTarget(nullptr);
        _stateMachine.SetState(kIdleState);
    }
}

void HumanEnemy::EnterWait(const std::string& idleAnimation, bool checkIsPlayingFirst) {
    Stop();
    StopAttackLoop();
    Play(idleAnimation, checkIsPlayingFirst, kWaitCrossFade);
}

// The caller owns the timer and keeps it between steps. The limit must be exceeded: with a wait of
// 1 second and steps of 0.25, the fourth step reaches 1 and the fifth attacks. It is zeroed before
// the switch so that the next wait runs in full.
void HumanEnemy::WaitThenAttack(float& timer, float waitTime) {
    timer += engine::Time::DeltaTime();
    if (timer > waitTime) {
        timer = 0.f;
        _stateMachine.SetState(kAttackState);
    }
}

// ---- Body ----------------------------------------------------------------------------

void HumanEnemy::TurnToTarget() {
    engine::Node* chassis = _chassis.Get();
    const CharacterBehaviour* target = CurrentTarget();
    if (!chassis || !target) {
        return;
    }
    const glm::vec3 toTarget = target->GetNode().Position() - GetNode().Position();
    glm::vec3 facing =
        engine::RotateTowards(chassis->Forward(), toTarget, RotateSpeed() * engine::Time::DeltaTime(), 0.f);
    // Flattened after the turn, so a target on higher or lower ground does not tilt the chassis.
    facing.y = 0.f;
    // Straight above or below there is no way to face: the chassis keeps its turn.
    if (glm::length(facing) > 0.00001f) {
        chassis->SetRotation(engine::LookRotation(facing));
    }
}

void HumanEnemy::EaseChassis() {
    if (engine::Node* chassis = _chassis.Get()) {
        // RotateSpeed times the step length is the share of the way to blend, not an angle: 5 at a
        // step of 0.02 seconds gives a tenth.
        chassis->SetLocalRotation(engine::NormalizedBlend(chassis->LocalRotation(), _defaultLocalRotation,
                                                          RotateSpeed() * engine::Time::DeltaTime()));
    }
}

// An agent switched off (a dead enemy's) takes no destination, and would only say so.
bool HumanEnemy::AgentOn() const {
    const engine::NavMeshAgent* agent = _navmesh.Get();
    return agent && agent->IsActiveAndEnabled();
}

void HumanEnemy::Stop() {
    if (AgentOn()) {
        // Its own position as destination halts the agent, which would otherwise go on to the last
        // point it was sent to.
        _navmesh->SetDestination(GetNode().Position());
    }
}

void HumanEnemy::ChaseTarget() {
    const CharacterBehaviour* target = CurrentTarget();
    if (target && AgentOn()) {
        _navmesh->SetDestination(target->GetNode().Position());
    }
}

// ---- Animations ----------------------------------------------------------------------

void HumanEnemy::SetAnimatorSpeed(float speed) {
    if (AnimatorHelper* helper = _animatorHelper.Get()) {
        helper->SetAnimatorSpeed(speed);
    }
}

// Lets a state ask for its animation on every step without starting it anew. If that animation is
// already current, the callback is dropped along with the request.
void HumanEnemy::PlayUnlessCurrent(const std::string& name, AnimatorHelper::Callback onFinished) {
    AnimatorHelper* helper = _animatorHelper.Get();
    if (helper && helper->GetCurrentStateName() != name) {
        helper->Play(name, std::move(onFinished));
    }
}

void HumanEnemy::Play(const std::string& name, bool checkIsPlayingFirst, float crossFade) {
    if (AnimatorHelper* helper = _animatorHelper.Get()) {
        helper->Play(name, {}, 0.f, checkIsPlayingFirst, crossFade);
    }
}

std::string HumanEnemy::CurrentAnimation() const {
    const AnimatorHelper* helper = _animatorHelper.Get();
    return helper ? helper->GetCurrentStateName() : std::string();
}

// ---- Fighting and dying --------------------------------------------------------------

void HumanEnemy::RegisterAttacker(CharacterBehaviour& characterBehaviour) {
    // Only an enemy without a target turns on its attacker; one already engaged keeps its target.
    if (!CurrentTarget()) {
        SetCurrentTarget(&characterBehaviour);
    }
}

void HumanEnemy::Kill() {
    // A repeated kill ends here, so the skin change, the state switch and the disabling happen
    // once per life.
    if (!IsAlive()) {
        return;
    }
    CharacterBehaviour::Kill();
    SetSkinToWhite(DeadSkinIndex());
    _stateMachine.SetState(kDieState);
    DisableComponents();
}

void HumanEnemy::OnDieEnter() {
    PlayUnlessCurrent(kDeathAnimation);
    SetCurrentTarget(nullptr);
    SetIsAlive(false);
    _dead = true;
}

void HumanEnemy::OnDieUpdate() {
    // Asked again on each update, so the death animation returns if another one has replaced it.
    PlayUnlessCurrent(kDeathAnimation);
}

void HumanEnemy::Describe(engine::TypeInfo<HumanEnemy>& t) {
    t.Base<CharacterBehaviour>()
        .Field("_chassis", &HumanEnemy::_chassis)
        .Field("_animatorHelper", &HumanEnemy::_animatorHelper)
        .Field("_dead", &HumanEnemy::_dead)
        .Field("_state", &HumanEnemy::_state);
}
