/*
 * Picks, checks and describes character stats. The two specifications each compare one enum of a
 * settings object with the value they were built with, so a caller can filter by kind or by level.
 * Describe ties content names to members, and Validate then judges the values, stopping at the
 * first one it refuses.
 */
#include "characters/CharacterSettings.h"

#include <cmath>
#include <string>

#include "engine/content/ReadContext.h"

bool CharacterSettings::EnemyTypeSpecification::IsClassified(const CharacterSettings& item) const {
    return item.EnemyType == _type;
}

bool CharacterSettings::EnemyLevelSpecification::IsClassified(const CharacterSettings& item) const {
    return item.EnemyLevel == _type;
}

bool CharacterSettings::Validate(engine::ReadContext& context) {
    if (MaxHp <= 0) {
        // The scope must still be open when Fail runs, so that the error carries the field's name.
        engine::ReadContext::Scope scope(context, "MaxHp");
        return context.Fail("expected a maximum health above 0, got " + std::to_string(MaxHp));
    }
    // Written as a negated comparison because NaN fails every comparison: NaN > 0 is false, so it
    // is refused here, while infinity passes that test and is caught by isfinite.
    if (!(AttackRate > 0.f) || !std::isfinite(AttackRate)) {
        engine::ReadContext::Scope scope(context, "AttackRate");
        return context.Fail("expected an attack rate above 0 hits per minute, got " +
                            std::to_string(AttackRate));
    }
    return true;
}

// The strings are the keys content uses: renaming one breaks existing data, renaming only the
// member does not.
void CharacterSettings::Describe(engine::TypeInfo<CharacterSettings>& t) {
    t.Field("MovementSpeed", &CharacterSettings::MovementSpeed)
        .Field("DetectRange", &CharacterSettings::DetectRange)
        .Field("AttackRange", &CharacterSettings::AttackRange)
        .Field("RotateSpeed", &CharacterSettings::RotateSpeed)
        .Field("MaxHp", &CharacterSettings::MaxHp)
        .Field("ChaseRange", &CharacterSettings::ChaseRange)
        .Field("BaseDamage", &CharacterSettings::BaseDamage)
        .Field("AttackRate", &CharacterSettings::AttackRate)
        .Field("AttackAnimationSpeed", &CharacterSettings::AttackAnimationSpeed)
        .Field("CanDropBlood", &CharacterSettings::CanDropBlood)
        .Field("BloodDropAmount", &CharacterSettings::BloodDropAmount)
        .Field("EnemyType", &CharacterSettings::EnemyType)
        .Field("EnemyLevel", &CharacterSettings::EnemyLevel)
        .Field("Recolor", &CharacterSettings::Recolor);
}
