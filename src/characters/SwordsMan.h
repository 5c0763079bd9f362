#pragma once

#include <cstdint>

#include "characters/HumanEnemy.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"

// A melee enemy without an attack loop: each strike animation hits once at its end, then it waits
// `_waitTime` seconds and strikes again. A strike cut short (another animation plays when it ends)
// neither hits nor waits. It gives up a target that runs beyond its chase range.
class SwordsMan : public HumanEnemy, public HumanAnimationNames {
public:
    enum class NPCState : std::int32_t { IDLE = 0, CHASE = 1, ATTACK = 2, DIE = 3, WAIT = 4, SIZE = 5 };

    static constexpr float kDefaultWaitTime = 1.f;  // s

    SwordsMan() : HumanEnemy(static_cast<int>(NPCState::SIZE)) {}

    void SetToWaitState();  // the end of a strike: one hit and WAIT, if the strike still plays

    static void Describe(engine::TypeInfo<SwordsMan>& t);

protected:
    void SetUpCharacter() override;
    void OnChaseUpdate() override;
    void OnAttackEnter() override {}  // no attack loop
    void OnAttackUpdate() override;
    void OnWaitEnter() override;
    void OnWaitUpdate() override;

private:
    float _timer = 0.f;  // s waited
    float _waitTime = kDefaultWaitTime;
};

inline void Describe(engine::EnumInfo<SwordsMan::NPCState>& e) {
    e.Value("IDLE", SwordsMan::NPCState::IDLE)
        .Value("CHASE", SwordsMan::NPCState::CHASE)
        .Value("ATTACK", SwordsMan::NPCState::ATTACK)
        .Value("DIE", SwordsMan::NPCState::DIE)
        .Value("WAIT", SwordsMan::NPCState::WAIT)
        .Value("SIZE", SwordsMan::NPCState::SIZE);
}
