#pragma once

#include <cstdint>

#include "characters/HumanEnemy.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"

// A heavy melee enemy that hits from its attack loop; it starts running at a slower pace than the
// others. Every entry into ATTACK starts one more attack loop; IDLE and death stop them all. Its strike
// animation carries no completion callback, so its end-of-strike hit and its WAIT state never happen.
// A hit from afar does not make it turn on the shooter.
class Brute : public HumanEnemy, public HumanAnimationNames {
public:
    enum class NPCState : std::int32_t { IDLE = 0, CHASE = 1, ATTACK = 2, DIE = 3, WAIT = 4, SIZE = 5 };

    static constexpr const char* ANIM_BRUTEATTACK2 = "bruteattack2";
    static constexpr const char* ANIM_DEATH2 = "DEATH2";
    static constexpr float kDefaultWaitTime = 0.3f;  // s

    Brute() : HumanEnemy(static_cast<int>(NPCState::SIZE)) {}

    // A hit from afar does not make it turn on the shooter.
    void RegisterAttacker(CharacterBehaviour& /*characterBehaviour*/) override {}
    void SetToWaitState();  // one hit if the strike still plays

    static void Describe(engine::TypeInfo<Brute>& t);

protected:
    void SetUpCharacter() override;
    float RunThreshold() const override { return 0.1f; }
    int DeadSkinIndex() const override { return 1; }
    bool PacesAnimations() const override { return true; }
    void OnAttackUpdate() override;  // also looks for an enemy once its target is gone
    void OnWaitEnter() override;
    void OnWaitUpdate() override;

private:
    float _timer = 0.f;  // s waited
    float _waitTime = kDefaultWaitTime;
};

inline void Describe(engine::EnumInfo<Brute::NPCState>& e) {
    e.Value("IDLE", Brute::NPCState::IDLE)
        .Value("CHASE", Brute::NPCState::CHASE)
        .Value("ATTACK", Brute::NPCState::ATTACK)
        .Value("DIE", Brute::NPCState::DIE)
        .Value("WAIT", Brute::NPCState::WAIT)
        .Value("SIZE", Brute::NPCState::SIZE);
}
