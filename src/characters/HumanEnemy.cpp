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
        _defaultLocalRotation = chassis->LocalRotation();
    }
    _originalPosition = GetNode().Position();
    _originalPos = _originalPosition;
}

void HumanEnemy::FixedUpdate() {
    if (IsPassive()) {
        return;
    }
    _stateMachine.Update();
    const char* name = StateName(_stateMachine.GetState());
    if (_state != name) {
        _state = name;
    }
    if (!IsAlive()) {
        return;
    }
    const CharacterBehaviour* target = CurrentTarget();
    if (!target || !target->IsAlive()) {
        _stateMachine.SetState(kIdleState);
    }
    if (!_stateMachine.IsState(kAttackState)) {
        const engine::NavMeshAgent* agent = _navmesh.Get();
        PlayWalkingAnimation(agent ? glm::length(agent->Velocity()) : 0.f);
    }
}

void HumanEnemy::PlayWalkingAnimation(float speed) {
    PlayUnlessCurrent(speed > RunThreshold() ? "RUN" : "IDLE");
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
    facing.y = 0.f;
    // Straight above or below there is no way to face: the chassis keeps its turn.
    if (glm::length(facing) > 0.00001f) {
        chassis->SetRotation(engine::LookRotation(facing));
    }
}

void HumanEnemy::EaseChassis() {
    if (engine::Node* chassis = _chassis.Get()) {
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

void HumanEnemy::AdoptAttacker(CharacterBehaviour& attacker) {
    if (!CurrentTarget()) {
        SetCurrentTarget(&attacker);
    }
}

void HumanEnemy::OnDieEnter() {
    PlayUnlessCurrent(kDeathAnimation);
    SetCurrentTarget(nullptr);
    SetIsAlive(false);
    _dead = true;
}

void HumanEnemy::OnDieUpdate() {
    PlayUnlessCurrent(kDeathAnimation);
}

void HumanEnemy::Describe(engine::TypeInfo<HumanEnemy>& t) {
    t.Base<CharacterBehaviour>()
        .Field("_chassis", &HumanEnemy::_chassis)
        .Field("_animatorHelper", &HumanEnemy::_animatorHelper)
        .Field("_dead", &HumanEnemy::_dead)
        .Field("_state", &HumanEnemy::_state);
}
