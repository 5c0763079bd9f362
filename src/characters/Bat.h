#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "characters/CharacterBehaviour.h"
#include "characters/StateMachine.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class NavMeshAgent;
class Node;
class SphereCollider;
}  // namespace engine
class AnimatorHelper;
class Cow;
class IBatBase;
class IBloodOrbPile;
class StatManager;

// The player's worker and fighter. At home it flies to the cow its base handed it, bites it, carries
// the blood to the orb's drop zone and goes back for more, resting while the orb is full or its cow is
// drained. In the arena it follows the vampire and fights with the shared attack loop. Health, speed and
// bite come from the bat stats. It flies on the navigation crowd, its agent held at a flying height.
class Bat : public CharacterBehaviour {
public:
    enum class NPCState : std::int32_t {
        IDLE = 0,
        CHASE = 1,
        ATTACK = 2,
        DIE = 3,
        COLLECT = 4,
        ATTACK_RESOURCE = 5,
        DROP = 6,
        REST = 7,
        INSIDE_BASE = 8,
        SIZE = 9
    };

    static constexpr const char* WORKER_CAPACITY = "bat_capacity";
    static constexpr const char* WORKER_SPEED = "bat_speed";
    static constexpr const char* BAT_ATTACK = "bat_attack";
    static constexpr const char* ANIM_BAT_IDLE = "BAT_IDLE";
    static constexpr const char* ANIM_BAT_ATTACK = "Bat_Attack";
    static constexpr float kDropReach = 4.f;        // m from the drop zone at which blood is delivered
    static constexpr float kTeleportSeconds = 1.f;  // the agent stays off this long after a teleport
    static constexpr const char* kDamageLog = "<color=blue> Damage is </color>";

    // ---- Orders ----------------------------------------------------------------------
    void SetState(NPCState state);  // a request: entered at the next physics step
    NPCState State() const;         // the running state; INSIDE_BASE until the first step
    const std::string& StateName() const { return _state; }
    void Teleport(const glm::vec3& position);  // only while active: the agent is off for a second
    // Takes on the vampire's enemies: each list walked from last to first, what is not known yet is
    // appended, alive or not, as the vampire knew them.
    void AddPlayerEnemies(const EnemyList& secondaryEnemies, const EnemyList& primaryEnemies);
    void RegisterAttacker(CharacterBehaviour& characterBehaviour) override;
    void Kill() override;

    // ---- Properties --------------------------------------------------------------------
    void SetBloodOrb(IBloodOrbPile* bloodOrb);
    CharacterBehaviour* LeadMecha() const { return _leadMecha.Get(); }
    void SetLeadMecha(CharacterBehaviour* leadMecha);
    void SetFollowTarget(engine::Node* followTarget);
    bool CanFollow() const { return _canFollow; }
    void SetCanFollow(bool canFollow) { _canFollow = canFollow; }
    void SetDropZone(engine::Node* dropZone);
    void SetCow(engine::Node* cow);
    ::Cow* CowResource() const;
    void SetCowResource(::Cow* cow);
    void SetBase(IBatBase* base);

    // ---- Stats -------------------------------------------------------------------------
    void UpdateStats();
    int CalculateCapacity() const;
    int CalculateSpeed() const;
    int CalculateDamageMultiplier() const;
    std::int32_t Capacity() const { return _capacity; }
    std::int32_t DamageMultiplier() const { return _damageMultiplier; }
    float StoppingDistance() const { return _stoppingDistance; }
    float Distance() const { return _distance; }
    bool IsDead() const { return _dead; }
    bool IsTeleporting() const;  // within the second after a teleport

    engine::WiredEvent<> OnFire;         // it starts attacking
    engine::WiredEvent<> OnIdle;         // it goes idle, chases or comes home
    engine::Event<engine::Node*> OnDie;  // with its node, when it dies

    // ---- Engine callbacks ----------------------------------------------------------------
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // Enemies are learnt while they stay in the volume, never on the first touch.
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<Bat>& t);

protected:
    void SetUpCharacter() override;

private:
    void RegisterStates();
    void CheckReach();
    void FindStatManager();
    void ListenToStats();
    void StopListeningToStats();
    void AttackBatCurrentTarget();

    // ---- Shared pieces of the states ------------------------------------------------------
    bool CanNavigate() const;  // the agent takes destinations: on, not mid-teleport, on a surface
    void MoveTo(const glm::vec3& destination);
    void Stop();
    void ApplyStoppingDistance();
    void SetSpeed(float speed);
    void PlayFly();
    void PlayAttack();
    void ResetChassis();
    void LookAtTarget();
    void ShowVial(bool shown);
    bool IsGridFull() const;
    bool IsOrbActive() const;
    bool HasLivingCow() const;
    void LogBite(float damage);

    // ---- States ----------------------------------------------------------------------------
    void EnterHome(bool hideVial);
    void UpdateInsideBase();
    void UpdateIdle();
    void EnterChase();
    void UpdateChase();
    void EnterAttack();
    void UpdateAttack();
    void UpdateCollect();
    void UpdateDrop();
    void EnterRest();
    void UpdateRest();
    void EnterAttackResource();
    void UpdateAttackResource();
    void ExitAttackResource();
    engine::Sequence Co_AttackResource();
    engine::Sequence Co_Teleport(glm::vec3 position);

    engine::Ref<AnimatorHelper> _animatorHelper;
    engine::Ref<engine::Node> _chassis;
    glm::quat _defaultLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<CharacterBehaviour> _leadMecha;
    engine::Ref<engine::Node> _followTarget;
    bool _canFollow = true;
    engine::Ref<engine::SphereCollider> _rangeCollider;
    bool _actAggresive = false;
    float _stoppingDistance = 1.f;
    std::string _state;
    float _distance = 2.f;
    engine::Ref<engine::Node> _bloodVile;
    std::int32_t _damageMultiplier = 0;
    std::int32_t _capacity = 0;
    engine::Ref<IBloodOrbPile> _bloodOrb;
    StateMachine _stateMachine{static_cast<int>(NPCState::SIZE), false};
    engine::Ref<engine::NavMeshAgent> _navmesh;
    bool _dead = false;
    engine::Ref<engine::Node> _dropZone;
    engine::Ref<engine::Node> _cow;
    engine::Ref<::Cow> _cowResource;
    engine::Ref<IBatBase> _base;
    engine::Ref<StatManager> _statManager;

    engine::SequenceId _attackResource;
    engine::SequenceId _teleport;
    bool _listensToStats = false;
    bool _listensToAttacks = false;
    char _biteLine[64] = {};  // the bite's log line is written here: a harvesting frame allocates nothing
};

inline void Describe(engine::EnumInfo<Bat::NPCState>& e) {
    e.Value("IDLE", Bat::NPCState::IDLE)
        .Value("CHASE", Bat::NPCState::CHASE)
        .Value("ATTACK", Bat::NPCState::ATTACK)
        .Value("DIE", Bat::NPCState::DIE)
        .Value("COLLECT", Bat::NPCState::COLLECT)
        .Value("ATTACK_RESOURCE", Bat::NPCState::ATTACK_RESOURCE)
        .Value("DROP", Bat::NPCState::DROP)
        .Value("REST", Bat::NPCState::REST)
        .Value("INSIDE_BASE", Bat::NPCState::INSIDE_BASE)
        .Value("SIZE", Bat::NPCState::SIZE);
}
