#pragma once

#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "characters/AnimatorHelper.h"
#include "characters/CharacterBehaviour.h"
#include "characters/StateMachine.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"

namespace engine {
class NavMeshAgent;
class Node;
}  // namespace engine

// The animations of the four kinds of human enemy that fight hand to hand.
struct HumanAnimationNames {
    static constexpr const char* ANIM_HUMANCHEER = "HumanCheer";
    static constexpr const char* ANIM_HUMANSTAB = "HumanStab";
    static constexpr const char* ANIM_HUMANSTRIKE = "HumanStrike";
    static constexpr const char* ANIM_HUMANSTRIKE2 = "HumanStrike2";
    static constexpr const char* ANIM_HUMANSTRIKE3 = "HumanStrike3";
    static constexpr const char* ANIM_DEATH1 = "DEATH1";
    static constexpr const char* ANIM_RUN = "RUN";
    static constexpr const char* ANIM_IDLE = "IDLE";
};

// What the five kinds of human enemy share: idle until an enemy is seen, chase it with the navigation
// agent, attack it in range, die. This registers their states and holds what most kinds do in each;
// a kind overrides the handlers its own behaviour differs in and decides what its strike is. It also
// holds their body (the chassis that turns towards the target and eases back when the state changes),
// their animations and the physics step that drives the machine.
//
// Every kind numbers its states alike: IDLE 0, CHASE 1, ATTACK 2, DIE 3 (and WAIT 4 where it has one).
class HumanEnemy : public CharacterBehaviour {
public:
    static constexpr std::int32_t kIdleState = 0;
    static constexpr std::int32_t kChaseState = 1;
    static constexpr std::int32_t kAttackState = 2;
    static constexpr std::int32_t kDieState = 3;
    static constexpr std::int32_t kWaitState = 4;
    static constexpr const char* kDeathAnimation = "DEATH1";
    static constexpr float kWaitCrossFade = 5.f;  // lengths of the state WAIT fades from

    // Once: the shared death, the skin whitened, DIE, and its colliders and agent off.
    void Kill() override;
    // The attacker becomes the target of an enemy that has none.
    void RegisterAttacker(CharacterBehaviour& characterBehaviour) override;

    bool IsDead() const { return _dead; }
    const std::string& State() const { return _state; }  // the running state's name, for display
    std::int32_t CurrentState() const { return _stateMachine.GetState(); }
    const glm::vec3& OriginalPosition() const { return _originalPosition; }
    engine::NavMeshAgent* Agent() const { return _navmesh.Get(); }
    AnimatorHelper* Animations() const { return _animatorHelper.Get(); }
    engine::Node* Chassis() const { return _chassis.Get(); }

    // The machine, then the walking animation (outside ATTACK) and, without a living target, IDLE.
    void FixedUpdate() override;

    static void Describe(engine::TypeInfo<HumanEnemy>& t);

protected:
    explicit HumanEnemy(int nStates) : _stateMachine(nStates, false), _stateCount(nStates) {}

    // The shared set-up, then the agent's speed, the chassis' rotation, where the enemy stands, every
    // state registered and IDLE requested.
    void SetUpCharacter() override;
    const char* StateName(std::int32_t state) const;
    virtual void PlayWalkingAnimation(float speed);      // "RUN" above RunThreshold(), else "IDLE"
    virtual float RunThreshold() const { return 0.5f; }  // m/s
    virtual int DeadSkinIndex() const { return 0; }      // the material whitened at death
    // Whether its animator runs at 1 outside ATTACK and at its attack animation speed inside it.
    virtual bool PacesAnimations() const { return false; }

    // ---- The states: what most kinds do ------------------------------------------------
    virtual void OnIdleEnter();    // the chassis eased, every attack loop stopped, paced
    virtual void OnIdleUpdate();   // looks for an enemy; with one, CHASE
    virtual void OnChaseEnter();   // the chassis eased, paced
    virtual void OnChaseUpdate();  // looks for an enemy and runs to the target; in range, ATTACK
    virtual void OnAttackEnter();  // one more attack loop, stands still, paced
    virtual void OnAttackUpdate() = 0;
    virtual void OnWaitEnter() {}
    virtual void OnWaitUpdate() {}

    // ---- Pieces the states are made of -------------------------------------------------
    void TurnToTarget();  // the chassis by at most RotateSpeed radians a second, kept upright
    void EaseChassis();   // one step of the chassis back towards its rotation when created
    void Stop();          // the agent's destination becomes where it stands
    void ChaseTarget();   // the agent's destination becomes the target's position
    void SetAnimatorSpeed(float speed);
    void PlayUnlessCurrent(const std::string& name, AnimatorHelper::Callback onFinished = {});
    void Play(const std::string& name, bool checkIsPlayingFirst, float crossFade);
    std::string CurrentAnimation() const;
    void RaiseAttacked() { OnAttacked.Raise(); }  // the end of a strike animation
    void FaceTargetOrChase();                     // in range it turns to the target, else CHASE
    void DropTargetOutOfSight();                  // beyond the chase range: no target, IDLE
    // WAIT: stands still, its attack loops stopped, fading into the idle animation.
    void EnterWait(const std::string& idleAnimation, bool checkIsPlayingFirst);
    void WaitThenAttack(float& timer, float waitTime);  // ATTACK once `timer` passes `waitTime`

    void OnDieEnter();
    void OnDieUpdate();

    StateMachine _stateMachine;

private:
    bool AgentOn() const;
    void RegisterStates();

    int _stateCount;

    engine::Ref<engine::Node> _chassis;
    engine::Ref<AnimatorHelper> _animatorHelper;
    glm::quat _defaultLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::NavMeshAgent> _navmesh;
    bool _dead = false;  // described for the debug panel, like the state's name
    glm::vec3 _originalPosition{0.f};
    std::string _state;
};
