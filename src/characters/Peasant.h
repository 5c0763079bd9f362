#pragma once

#include <cstdint>

#include "characters/HumanEnemy.h"
#include "characters/IKnockBackActor.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Event.h"

// The weakest enemy: chases, strikes, and is pushed back by every hit it takes. It hits twice over:
// from its attack loop, and at the end of each strike animation.
//
// Every entry into ATTACK starts one more attack loop, so one that goes ATTACK -> CHASE -> ATTACK with
// the same target hits from two loops until it next goes IDLE; only IDLE, WAIT and death stop them.
// Its WAIT state is registered but never entered.
class Peasant : public HumanEnemy, public HumanAnimationNames, public IKnockBackActor {
public:
    enum class NPCState : std::int32_t { IDLE = 0, CHASE = 1, ATTACK = 2, DIE = 3, WAIT = 4, SIZE = 5 };

    static constexpr float kDefaultWaitTime = 1.f;  // s

    Peasant() : HumanEnemy(static_cast<int>(NPCState::SIZE)) {}

    void TakeDamage(int damage) override;  // then pushed back
    void SetToWaitState();                 // the end of a strike: one hit if the strike still plays

    // ---- IKnockBackActor -----------------------------------------------------------
    engine::NavMeshAgent* NavmeshAgent() override { return nullptr; }
    engine::Node& Actor() override;  // the root of its hierarchy
    engine::Node& LocalBody() override;
    engine::Event<>& OnKnockBack() override { return _onKnockBackAction; }

    static void Describe(engine::TypeInfo<Peasant>& t);

protected:
    void SetUpCharacter() override;
    bool PacesAnimations() const override { return true; }
    void OnChaseUpdate() override;  // also turns to the target before it runs
    void OnAttackUpdate() override;
    void OnWaitEnter() override;
    void OnWaitUpdate() override;

private:
    engine::Event<> _onKnockBackAction;
    float _timer = 0.f;  // s waited
    float _waitTime = kDefaultWaitTime;
};

inline void Describe(engine::EnumInfo<Peasant::NPCState>& e) {
    e.Value("IDLE", Peasant::NPCState::IDLE)
        .Value("CHASE", Peasant::NPCState::CHASE)
        .Value("ATTACK", Peasant::NPCState::ATTACK)
        .Value("DIE", Peasant::NPCState::DIE)
        .Value("WAIT", Peasant::NPCState::WAIT)
        .Value("SIZE", Peasant::NPCState::SIZE);
}
