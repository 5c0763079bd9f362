#pragma once

#include <cstdint>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/render/ModelData.h"
#include "level/EnemyLevel.h"
#include "level/EnemyType.h"
#include "level/ISpecification.h"

namespace engine {
class ReadContext;
}

// The stats of one character kind at one level, shared read-only by every character that names it.
struct CharacterSettings {
    // Settings of one kind of enemy.
    class EnemyTypeSpecification : public ISpecification<CharacterSettings> {
    public:
        explicit EnemyTypeSpecification(::EnemyType type) : _type(type) {}
        bool IsClassified(const CharacterSettings& item) const override;

    private:
        ::EnemyType _type;
    };
    // Settings of one strength tier.
    class EnemyLevelSpecification : public ISpecification<CharacterSettings> {
    public:
        explicit EnemyLevelSpecification(::EnemyLevel type) : _type(type) {}
        bool IsClassified(const CharacterSettings& item) const override;

    private:
        ::EnemyLevel _type;
    };

    float MovementSpeed = 0.f;         ///< Navigation speed, m/s.
    float DetectRange = 0.f;           ///< Detection radius, m; not read by the game's rules.
    float AttackRange = 0.f;           ///< A target nearer than this is in range, m.
    float RotateSpeed = 0.f;           ///< Turning speed factor.
    std::int32_t MaxHp = 0;            ///< Starting and maximum health. [Limit: > 0]
    float ChaseRange = 0.f;            ///< A target farther than this is out of sight, m.
    float BaseDamage = 0.f;            ///< Damage of one hit, truncated to a whole number when dealt.
    float AttackRate = 0.f;            ///< Hits per minute of the attack loop. [Limit: > 0, finite]
    float AttackAnimationSpeed = 1.f;  ///< Animator speed while attacking.
    bool CanDropBlood = false;         ///< Drops blood when killed.
    std::int32_t BloodDropAmount = 0;  ///< How much blood it drops.
    ::EnemyType EnemyType = ::EnemyType::PEASANT;  ///< Kind, for picking settings when spawning.
    ::EnemyLevel EnemyLevel = ::EnemyLevel::ONE;   ///< Level, for picking settings when spawning.
    /// Palette swaps on the character's model, so that a stronger level is seen to be one; empty for
    /// the model's own colours.
    std::vector<engine::ModelRecolor> Recolor;

    // A character without health, or one whose attack loop would never wait, cannot play: refused, so
    // that one left out of the file is too.
    bool Validate(engine::ReadContext& context);

    static void Describe(engine::TypeInfo<CharacterSettings>& t);
};
