/*
 * Drives the strike of a melee enemy: while attacking it keeps its strike animation going, turns
 * to or chases its target, and looks for another enemy once that one is dead or gone.
 */
#include "characters/Brute.h"

void Brute::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    OnAttacked.Subscribe(this, &Brute::SetToWaitState);
}

void Brute::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_BRUTEATTACK2);
    FaceTargetOrChase();
    const CharacterBehaviour* target = CurrentTarget();
    if (!target || !target->IsAlive()) {
        FindEnemyTarget();
    }
}

void Brute::OnWaitEnter() {
    EnterWait(ANIM_IDLE, true);
}

void Brute::OnWaitUpdate() {
    WaitThenAttack(_timer, _waitTime);
}

void Brute::SetToWaitState() {
    // An OnAttacked raised during another animation lands no hit.
    if (CurrentAnimation() == ANIM_BRUTEATTACK2) {
        AttackCurrentTarget();
    }
}

void Brute::Describe(engine::TypeInfo<Brute>& t) {
    t.Base<HumanEnemy>().Field("_waitTime", &Brute::_waitTime);
}
