#include "characters/SpearMan.h"

void SpearMan::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    _stateMachine.RegisterState(
        NPCState::IDLE, [this] { OnIdleEnter(); }, [this] { OnIdleUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::CHASE, [this] { OnChaseEnter(); }, [this] { OnChaseUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::ATTACK, [this] { OnAttackEnter(); }, [this] { OnAttackUpdate(); }, nullptr, nullptr);
    _stateMachine.RegisterState(
        NPCState::DIE, [this] { OnDieEnter(); }, [this] { OnDieUpdate(); }, nullptr, nullptr);
    _stateMachine.SetState(NPCState::IDLE);
}

const char* SpearMan::StateName(std::int32_t state) const {
    static constexpr const char* kNames[] = {"IDLE", "CHASE", "ATTACK", "DIE"};
    return state >= 0 && state < static_cast<std::int32_t>(NPCState::SIZE) ? kNames[state] : "";
}

void SpearMan::OnIdleEnter() {
    EaseChassis();
    StopAttackLoop();
}

void SpearMan::OnIdleUpdate() {
    FindEnemyTarget();
    if (CurrentTarget()) {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void SpearMan::OnChaseEnter() {
    EaseChassis();
}

void SpearMan::OnChaseUpdate() {
    FindEnemyTarget();
    ChaseTarget();
    if (IsEnemyInRange()) {
        _stateMachine.SetState(NPCState::ATTACK);
    }
    if (IsOutOfSight()) {
        SetCurrentTarget(nullptr);
        _stateMachine.SetState(NPCState::IDLE);
    }
}

void SpearMan::OnAttackEnter() {
    StartAnotherAttackLoop();
    Stop();
}

void SpearMan::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_HUMANSTRIKE2);
    FindEnemyTarget();
    if (IsEnemyInRange()) {
        TurnToTarget();
    } else {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void SpearMan::Kill() {
    if (!IsAlive()) {
        return;
    }
    HumanEnemy::Kill();
    _stateMachine.SetState(NPCState::DIE);
    SetSkinToWhite(0);
    DisableComponents();
}

void SpearMan::RegisterAttacker(CharacterBehaviour& characterBehaviour) {
    AdoptAttacker(characterBehaviour);
}

void SpearMan::Describe(engine::TypeInfo<SpearMan>& t) {
    t.Base<HumanEnemy>();
}
