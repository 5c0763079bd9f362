/*
 * Adds losing the target to the shared chase, and looks for an enemy again throughout ATTACK.
 */
#include "characters/SpearMan.h"

void SpearMan::OnChaseUpdate() {
    HumanEnemy::OnChaseUpdate();
    DropTargetOutOfSight();
}

void SpearMan::OnAttackUpdate() {
    PlayUnlessCurrent(ANIM_HUMANSTRIKE2);
    FindEnemyTarget();
    FaceTargetOrChase();
}

void SpearMan::Describe(engine::TypeInfo<SpearMan>& t) {
    t.Base<HumanEnemy>();
}
