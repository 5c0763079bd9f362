#include "characters/ArchMage.h"

#include "progression/Orb.h"

void ArchMage::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    if (::Orb* orb = _orb.Get()) {
        orb->InitPool(GetNode());
    }
    SetAnimatorSpeed(1.f);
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

const char* ArchMage::StateName(std::int32_t state) const {
    static constexpr const char* kNames[] = {"IDLE", "CHASE", "ATTACK", "DIE"};
    return state >= 0 && state < static_cast<std::int32_t>(NPCState::SIZE) ? kNames[state] : "";
}

// Before its first animation has been seen running ("") the mage does not start to run.
void ArchMage::PlayRunUnlessStarting() {
    const std::string current = CurrentAnimation();
    if (current != ANIM_RUN && !current.empty()) {
        PlayUnlessCurrent(ANIM_RUN);
    }
}

void ArchMage::PlayWalkingAnimation(float speed) {
    if (speed > RunThreshold()) {
        PlayRunUnlessStarting();
    } else {
        PlayUnlessCurrent(ANIM_IDLE);
    }
}

void ArchMage::OnIdleEnter() {
    SetAnimatorSpeed(1.f);
    EaseChassis();
    StopAttackLoop();
}

void ArchMage::OnIdleUpdate() {
    FindEnemyTarget();
    if (CurrentTarget()) {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void ArchMage::OnChaseEnter() {
    SetAnimatorSpeed(1.f);
    EaseChassis();
    StopAttackLoop();
    PlayRunUnlessStarting();
}

void ArchMage::OnChaseUpdate() {
    FindEnemyTarget();
    ChaseTarget();
    if (IsEnemyInRange()) {
        _stateMachine.SetState(NPCState::ATTACK);
    }
}

void ArchMage::OnAttackEnter() {
    Stop();
    StopAllSequences();
    StartAnotherAttackLoop([this] { AttackWithOrb(); });
    SetAnimatorSpeed(Settings()->AttackAnimationSpeed);
}

void ArchMage::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_MAGIC_ATTACK);
    FindEnemyTarget();
    if (IsEnemyInRange()) {
        TurnToTarget();
    } else {
        _stateMachine.SetState(NPCState::CHASE);
    }
}

void ArchMage::AttackWithOrb() {
    if (::Orb* orb = _orb.Get()) {
        orb->Shoot();
    }
}

std::int32_t ArchMage::BonusDamage() const {
    const CharacterSettings* settings = Settings();
    return settings ? static_cast<std::int32_t>(settings->BaseDamage) : 0;
}

void ArchMage::Kill() {
    if (!IsAlive()) {
        return;
    }
    HumanEnemy::Kill();
    StopAttackLoop();
    _stateMachine.SetState(NPCState::DIE);
    SetSkinToWhite(0);
    DisableComponents();
}

void ArchMage::RegisterAttacker(CharacterBehaviour& characterBehaviour) {
    AdoptAttacker(characterBehaviour);
}

void ArchMage::Describe(engine::TypeInfo<ArchMage>& t) {
    t.Base<HumanEnemy>()
        .Field("_orb", &ArchMage::_orb)
        .Field("_attackDelay", &ArchMage::_attackDelay)
        .Field("_t", &ArchMage::_t);
}
