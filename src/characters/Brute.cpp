#include "characters/Brute.h"

#include "engine/core/Time.h"

void Brute::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    OnAttacked.Subscribe(this, &Brute::SetToWaitState);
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

const char* Brute::StateName(std::int32_t state) const {
    static constexpr const char* kNames[] = {"IDLE", "CHASE", "ATTACK", "DIE", "WAIT"};
    return state >= 0 && state < static_cast<std::int32_t>(NPCState::SIZE) ? kNames[state] : "";
}

void Brute::OnIdleEnter() {
    EaseChassis();
    StopAttackLoop();
    SetAnimatorSpeed(1.f);
}

void Brute::OnIdleUpdate() {
    FindEnemyTarget();
    if (CurrentTarget()) {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void Brute::OnChaseEnter() {
    EaseChassis();
    SetAnimatorSpeed(1.f);
}

void Brute::OnChaseUpdate() {
    FindEnemyTarget();
    ChaseTarget();
    if (IsEnemyInRange()) {
        _stateMachine.SetState(NPCState::ATTACK);
    }
}

void Brute::OnAttackEnter() {
    Stop();
    StartAnotherAttackLoop();
    SetAnimatorSpeed(Settings()->AttackAnimationSpeed);
}

void Brute::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_BRUTEATTACK2);
    if (IsEnemyInRange()) {
        TurnToTarget();
    } else {
        _stateMachine.SetState(NPCState::CHASE);
    }
    const CharacterBehaviour* target = CurrentTarget();
    if (!target || !target->IsAlive()) {
        FindEnemyTarget();
    }
}

void Brute::OnWaitEnter() {
    Stop();
    StopAttackLoop();
    Play(ANIM_IDLE, true, kWaitCrossFade);
}

void Brute::OnWaitUpdate() {
    _timer += engine::Time::DeltaTime();
    if (_timer > _waitTime) {
        _timer = 0.f;
        _stateMachine.SetState(NPCState::ATTACK);
    }
}

void Brute::SetToWaitState() {
    if (CurrentAnimation() == ANIM_BRUTEATTACK2) {
        AttackCurrentTarget();
    }
}

void Brute::Kill() {
    if (!IsAlive()) {
        return;
    }
    HumanEnemy::Kill();
    _stateMachine.SetState(NPCState::DIE);
    SetSkinToWhite(1);
    DisableComponents();
}

void Brute::Describe(engine::TypeInfo<Brute>& t) {
    t.Base<HumanEnemy>().Field("_waitTime", &Brute::_waitTime);
}
