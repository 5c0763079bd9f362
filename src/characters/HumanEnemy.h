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

// What the five kinds of human enemy share: idle until an enemy is seen, chase it with the navigation
// agent, attack it in range, die. Each kind registers its own states and decides what its attack is;
// this holds their body (the chassis that turns towards the target and eases back when the state
// changes), their animations and the physics step that drives the machine.
//
// Every kind numbers its states alike: IDLE 0, CHASE 1, ATTACK 2, DIE 3 (and WAIT 4 where it has one).
class HumanEnemy : public CharacterBehaviour {
public:
    static constexpr std::int32_t kIdleState = 0;
    static constexpr std::int32_t kAttackState = 2;
    static constexpr const char* kDeathAnimation = "DEATH1";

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
    explicit HumanEnemy(int nStates) : _stateMachine(nStates, false) {}

    // The shared set-up, then the agent's speed, the chassis' rotation and where the enemy stands.
    void SetUpCharacter() override;
    virtual const char* StateName(std::int32_t state) const = 0;
    virtual void PlayWalkingAnimation(float speed);      // "RUN" above RunThreshold(), else "IDLE"
    virtual float RunThreshold() const { return 0.5f; }  // m/s

    // ---- Pieces the states are made of -------------------------------------------------
    void TurnToTarget();  // the chassis by at most RotateSpeed radians a second, kept upright
    void EaseChassis();   // one step of the chassis back towards its rotation when created
    void Stop();          // the agent's destination becomes where it stands
    void ChaseTarget();   // the agent's destination becomes the target's position
    void SetAnimatorSpeed(float speed);
    void PlayUnlessCurrent(const std::string& name, AnimatorHelper::Callback onFinished = {});
    void Play(const std::string& name, bool checkIsPlayingFirst, float crossFade);
    std::string CurrentAnimation() const;
    void AdoptAttacker(CharacterBehaviour& attacker);  // as the target, when it has none
    void RaiseAttacked() { OnAttacked.Raise(); }       // the end of a strike animation

    void OnDieEnter();
    void OnDieUpdate();

    StateMachine _stateMachine;

private:
    bool AgentOn() const;

    engine::Ref<engine::Node> _chassis;
    engine::Ref<AnimatorHelper> _animatorHelper;
    glm::quat _defaultLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::NavMeshAgent> _navmesh;
    bool _dead = false;  // described for the debug panel, like the state's name
    glm::vec3 _originalPosition{0.f};
    std::string _state;
};
