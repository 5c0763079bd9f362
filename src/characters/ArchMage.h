#pragma once

#include <cstdint>

#include "characters/HumanEnemy.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"

class Orb;

// The enemy that fights from afar: in range it fires its orb on the attack loop's beat, each shot
// carrying the mage's own base damage as a bonus when the mage adds bonus damage. Entering ATTACK
// stops everything it runs first, so it never runs two loops.
class ArchMage : public HumanEnemy {
public:
    enum class NPCState : std::int32_t { IDLE = 0, CHASE = 1, ATTACK = 2, DIE = 3, SIZE = 4 };

    static constexpr const char* ANIM_DEATH1 = "DEATH1";
    static constexpr const char* ANIM_RUN = "RUN";
    static constexpr const char* ANIM_IDLE = "Wizard Idle";
    static constexpr const char* ANIM_MAGIC_ATTACK = "Magic Attack";

    ArchMage() : HumanEnemy(static_cast<int>(NPCState::SIZE)) {}

    std::int32_t BonusDamage() const override;  // its base damage, truncated
    void AttackWithOrb();                       // the attack loop's hit: one shot
    ::Orb* Orb() const { return _orb.Get(); }

    static void Describe(engine::TypeInfo<ArchMage>& t);

protected:
    void SetUpCharacter() override;
    void PlayWalkingAnimation(float speed) override;
    bool PacesAnimations() const override { return true; }
    void OnChaseEnter() override;   // also stops its attack loops and starts running
    void OnAttackEnter() override;  // stops everything it runs, then one loop firing the orb
    void OnAttackUpdate() override;

private:
    void PlayRunUnlessStarting();

    engine::Ref<::Orb> _orb;
    float _attackDelay = 0.f;  // kept for the editor, not read
    float _t = 0.f;            // kept for the editor, not read
};

inline void Describe(engine::EnumInfo<ArchMage::NPCState>& e) {
    e.Value("IDLE", ArchMage::NPCState::IDLE)
        .Value("CHASE", ArchMage::NPCState::CHASE)
        .Value("ATTACK", ArchMage::NPCState::ATTACK)
        .Value("DIE", ArchMage::NPCState::DIE)
        .Value("SIZE", ArchMage::NPCState::SIZE);
}
