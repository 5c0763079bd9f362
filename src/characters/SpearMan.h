#pragma once

#include <cstdint>

#include "characters/HumanEnemy.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"

// A melee enemy that hits only from its attack loop and gives up a target that runs beyond its chase
// range. Every entry into ATTACK starts one more attack loop; IDLE and death stop them all.
class SpearMan : public HumanEnemy, public HumanAnimationNames {
public:
    enum class NPCState : std::int32_t { IDLE = 0, CHASE = 1, ATTACK = 2, DIE = 3, SIZE = 4 };

    SpearMan() : HumanEnemy(static_cast<int>(NPCState::SIZE)) {}

    static void Describe(engine::TypeInfo<SpearMan>& t);

protected:
    void OnChaseUpdate() override;
    void OnAttackUpdate() override;
};

inline void Describe(engine::EnumInfo<SpearMan::NPCState>& e) {
    e.Value("IDLE", SpearMan::NPCState::IDLE)
        .Value("CHASE", SpearMan::NPCState::CHASE)
        .Value("ATTACK", SpearMan::NPCState::ATTACK)
        .Value("DIE", SpearMan::NPCState::DIE)
        .Value("SIZE", SpearMan::NPCState::SIZE);
}
