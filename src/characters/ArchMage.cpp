/*
 * Gives the human enemy a mage's behaviour: it runs or idles while walking, and in ATTACK a
 * repeating loop fires the orb while each update keeps the casting animation going and turns to
 * the target or chases it. SetUpCharacter prepares the orb's pool before any shot.
 */
#include "characters/ArchMage.h"

#include "progression/Orb.h"

void ArchMage::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    if (::Orb* orb = _orb.Get()) {
        orb->InitPool(GetNode());
    }
    SetAnimatorSpeed(1.f);
}

// Before its first animation has been seen running ("") the mage does not start to run.
void ArchMage::PlayRunUnlessStarting() {
    const std::string current = CurrentAnimation();
    if (current != ANIM_RUN && !current.empty()) {
        PlayUnlessCurrent(ANIM_RUN);
    }
}

void ArchMage::PlayWalkingAnimation(float speed) {
    // A speed equal to the threshold still counts as idle.
    if (speed > RunThreshold()) {
        PlayRunUnlessStarting();
    } else {
        PlayUnlessCurrent(ANIM_IDLE);
    }
}

void ArchMage::OnChaseEnter() {
    HumanEnemy::OnChaseEnter();
    StopAttackLoop();
    PlayRunUnlessStarting();
}

void ArchMage::OnAttackEnter() {
    Stop();
    // Comes before the new loop starts, so that one left from an earlier attack cannot fire
    // alongside it.
    StopAllSequences();
    StartAnotherAttackLoop([this] { AttackWithOrb(); });
    SetAnimatorSpeed(Settings()->AttackAnimationSpeed);
}

void ArchMage::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_MAGIC_ATTACK);
    FindEnemyTarget();
    FaceTargetOrChase();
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

void ArchMage::Describe(engine::TypeInfo<ArchMage>& t) {
    t.Base<HumanEnemy>()
        .Field("_orb", &ArchMage::_orb)
        .Field("_attackDelay", &ArchMage::_attackDelay)
        .Field("_t", &ArchMage::_t);
}
