/*
 * Builds the peasant's states from the shared pieces and links two events: the end of a strike,
 * raised through OnAttacked, lands a hit, and TakeDamage raises the event a KnockBack listens to.
 */
#include "characters/Peasant.h"

#include "engine/core/Node.h"

void Peasant::SetUpCharacter() {
    HumanEnemy::SetUpCharacter();
    OnAttacked.Subscribe(this, &Peasant::SetToWaitState);
}

// ---- States --------------------------------------------------------------------------

void Peasant::OnChaseUpdate() {
    FindEnemyTarget();
    TurnToTarget();
    ChaseTarget();
    if (IsEnemyInRange()) {
        _stateMachine.SetState(NPCState::ATTACK);
    }
}

void Peasant::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_HUMANSTRIKE, [this] { RaiseAttacked(); });
    FaceTargetOrChase();
}

void Peasant::OnWaitEnter() {
    EnterWait(ANIM_IDLE, true);
}

void Peasant::OnWaitUpdate() {
    WaitThenAttack(_timer, _waitTime);
}

// ---- Fighting ------------------------------------------------------------------------

void Peasant::SetToWaitState() {
    // Requests no state: the peasant stays in ATTACK after the hit.
    if (CurrentAnimation() == ANIM_HUMANSTRIKE && IsAlive()) {
        AttackCurrentTarget();
    }
}

void Peasant::TakeDamage(int damage) {
    HumanEnemy::TakeDamage(damage);
    // Raised on every call, whatever the base class made of the damage.
    _onKnockBackAction.Raise();
}

engine::Node& Peasant::Actor() {
    engine::Node* root = &GetNode();
    // Climbs to the node without a parent, so a push moves everything under that root.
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
