#include "characters/SwordsMan.h"

#include "engine/core/Time.h"

void SwordsMan::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    OnAttacked.Subscribe(this, &SwordsMan::SetToWaitState);
    _stateMachine.RegisterState(
        NPCState::IDLE, [this] { OnIdleEnter(); }, [this] { OnIdleUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::CHASE, [this] { OnChaseEnter(); }, [this] { OnChaseUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::ATTACK, nullptr, [this] { OnAttackUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::DIE, [this] { OnDieEnter(); }, [this] { OnDieUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::WAIT, [this] { OnWaitEnter(); }, [this] { OnWaitUpdate(); }, [] {}, nullptr);
    _stateMachine.SetState(NPCState::IDLE);
}

const char* SwordsMan::StateName(std::int32_t state) const {
    static constexpr const char* kNames[] = {"IDLE", "CHASE", "ATTACK", "DIE", "WAIT"};
    return state >= 0 && state < static_cast<std::int32_t>(NPCState::SIZE) ? kNames[state] : "";
}

bool SwordsMan::DropTargetOutOfSight() {
    if (!IsOutOfSight()) {
        return false;
    }
    SetCurrentTarget(nullptr);
    _stateMachine.SetState(NPCState::IDLE);
    return true;
}

void SwordsMan::OnIdleEnter() {
    EaseChassis();
    StopAttackLoop();
}

void SwordsMan::OnIdleUpdate() {
    FindEnemyTarget();
    if (CurrentTarget()) {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void SwordsMan::OnChaseEnter() {
    EaseChassis();
}

void SwordsMan::OnChaseUpdate() {
    FindEnemyTarget();
    ChaseTarget();
    if (IsEnemyInRange()) {
        _stateMachine.SetState(NPCState::ATTACK);
    }
    DropTargetOutOfSight();
}

void SwordsMan::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_HUMANSTRIKE2, [this] { RaiseAttacked(); });
    FindEnemyTarget();
    if (IsEnemyInRange()) {
        TurnToTarget();
    } else {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void SwordsMan::OnWaitEnter() {
    Stop();
    StopAttackLoop();
    Play(ANIM_IDLE, false, kWaitCrossFade);
}

void SwordsMan::OnWaitUpdate() {
    _timer += engine::Time::DeltaTime();
    if (_timer > _waitTime) {
        _timer = 0.f;
        _stateMachine.SetState(NPCState::ATTACK);
    }
    DropTargetOutOfSight();
}

// A strike that ends after the swordsman died must not take it out of its death.
void SwordsMan::SetToWaitState() {
    if (!IsAlive() || CurrentAnimation() != ANIM_HUMANSTRIKE2) {
        return;
    }
    AttackCurrentTarget();
    _stateMachine.SetState(NPCState::WAIT);
}

void SwordsMan::Kill() {
    if (!IsAlive()) {
        return;
    }
    HumanEnemy::Kill();
    SetSkinToWhite(0);
    _stateMachine.SetState(NPCState::DIE);
    DisableComponents();
}

void SwordsMan::RegisterAttacker(CharacterBehaviour& characterBehaviour) {
    AdoptAttacker(characterBehaviour);
}

void SwordsMan::Describe(engine::TypeInfo<SwordsMan>& t) {
    t.Base<HumanEnemy>().Field("_waitTime", &SwordsMan::_waitTime);
}
