/*
 * Alternates ATTACK and WAIT: the strike's end raises OnAttacked, whose handler hits and requests
 * WAIT, and the elapsed wait requests ATTACK.
 */
#include "characters/SwordsMan.h"

void SwordsMan::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    OnAttacked.Subscribe(this, &SwordsMan::SetToWaitState);
}

void SwordsMan::OnChaseUpdate() {
    HumanEnemy::OnChaseUpdate();
    DropTargetOutOfSight();
}

void SwordsMan::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_HUMANSTRIKE2, [this] { RaiseAttacked(); });
    FindEnemyTarget();
    FaceTargetOrChase();
}

void SwordsMan::OnWaitEnter() {
    EnterWait(ANIM_IDLE, false);
}

void SwordsMan::OnWaitUpdate() {
    WaitThenAttack(_timer, _waitTime);
    // Runs last because SetState only records a request and the latest wins: a target lost as the
    // wait ends leads to IDLE, not ATTACK.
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

void SwordsMan::Describe(engine::TypeInfo<SwordsMan>& t) {
    t.Base<HumanEnemy>().Field("_waitTime", &SwordsMan::_waitTime);
}
