#include "characters/Peasant.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

void Peasant::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    OnAttacked.Subscribe(this, &Peasant::SetToWaitState);
    _stateMachine.RegisterState(
        NPCState::IDLE, [this] { OnIdleEnter(); }, [this] { OnIdleUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::CHASE, [this] { OnChaseEnter(); }, [this] { OnChaseUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::ATTACK, [this] { OnAttackEnter(); }, [this] { OnAttackUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::DIE, [this] { OnDieEnter(); }, [this] { OnDieUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::WAIT, [this] { OnWaitEnter(); }, [this] { OnWaitUpdate(); }, [] {}, nullptr);
    _stateMachine.SetState(NPCState::IDLE);
}

const char* Peasant::StateName(std::int32_t state) const {
    static constexpr const char* kNames[] = {"IDLE", "CHASE", "ATTACK", "DIE", "WAIT"};
    return state >= 0 && state < static_cast<std::int32_t>(NPCState::SIZE) ? kNames[state] : "";
}

// ---- States --------------------------------------------------------------------------

void Peasant::OnIdleEnter() {
    EaseChassis();
    StopAttackLoop();
    SetAnimatorSpeed(1.f);
}

void Peasant::OnIdleUpdate() {
    FindEnemyTarget();
    if (CurrentTarget()) {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void Peasant::OnChaseEnter() {
    EaseChassis();
    SetAnimatorSpeed(1.f);
}

void Peasant::OnChaseUpdate() {
    FindEnemyTarget();
    TurnToTarget();
    ChaseTarget();
    if (IsEnemyInRange()) {
        _stateMachine.SetState(NPCState::ATTACK);
    }
}

void Peasant::OnAttackEnter() {
    StartAnotherAttackLoop();
    Stop();
    SetAnimatorSpeed(Settings()->AttackAnimationSpeed);
}

void Peasant::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_HUMANSTRIKE, [this] { RaiseAttacked(); });
    if (IsEnemyInRange()) {
        TurnToTarget();
    } else {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void Peasant::OnWaitEnter() {
    Stop();
    StopAttackLoop();
    Play(ANIM_IDLE, true, kWaitCrossFade);
}

void Peasant::OnWaitUpdate() {
    _timer += engine::Time::DeltaTime();
    if (_timer > _waitTime) {
        _timer = 0.f;
        _stateMachine.SetState(NPCState::ATTACK);
    }
}

// ---- Fighting ------------------------------------------------------------------------

void Peasant::SetToWaitState() {
    if (CurrentAnimation() == ANIM_HUMANSTRIKE && IsAlive()) {
        AttackCurrentTarget();
    }
}

void Peasant::TakeDamage(int damage) {
    HumanEnemy::TakeDamage(damage);
    _onKnockBackAction.Raise();
}

void Peasant::Kill() {
    if (!IsAlive()) {
        return;
    }
    HumanEnemy::Kill();
    SetSkinToWhite(0);
    _stateMachine.SetState(NPCState::DIE);
    DisableComponents();
}

void Peasant::RegisterAttacker(CharacterBehaviour& characterBehaviour) {
    AdoptAttacker(characterBehaviour);
}

engine::Node& Peasant::Actor() {
    engine::Node* root = &GetNode();
    while (root->Parent()) {
        root = root->Parent();
    }
    return *root;
}

// Without a chassis the peasant's own node faces for it.
engine::Node& Peasant::LocalBody() {
    engine::Node* chassis = Chassis();
    return chassis ? *chassis : GetNode();
}

void Peasant::Describe(engine::TypeInfo<Peasant>& t) {
    t.Base<HumanEnemy>().Field("_waitTime", &Peasant::_waitTime);
}
