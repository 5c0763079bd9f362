#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "characters/CharacterBehaviour.h"
#include "characters/IKnockBackActor.h"
#include "characters/StateMachine.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class CapsuleCollider;
class Collider;
class Node;
class SphereCollider;
struct Touch;
}  // namespace engine
class AnimatorHelper;
class Bat;
class Cow;
class InputSystem;
class MovementController;
class StatManager;
class TransportableStorage;
class VampireAnimator;
class VampireStorageHelper;

enum class PlayerState : std::int32_t {
    Roam = 0,
    Combat = 1,
    EndTrigger = 2,
    LevelComplete = 3,
    Die = 4,
    Size = 5
};

inline void Describe(engine::EnumInfo<PlayerState>& e) {
    e.Value("Roam", PlayerState::Roam)
        .Value("Combat", PlayerState::Combat)
        .Value("EndTrigger", PlayerState::EndTrigger)
        .Value("LevelComplete", PlayerState::LevelComplete)
        .Value("Die", PlayerState::Die);
}

// The player character, a fighter of the player's team: steered by touch, it carries the blood stack
// whose size survives a restart, drinks the cows it stands next to, whistles when a cow is first bitten
// and shows its state through its animator.
//
// It lives on a child of the player's root, tagged as a unit, with its detection sphere and its body
// capsule: the root keeps the controller, the movement and the stacks, and is what a knock-back moves.
class Vampire : public CharacterBehaviour, public IKnockBackActor {
public:
    static constexpr const char* DAMAGE_ID = "damage";
    static constexpr const char* ANIM_WHISTLECLIP = "WhistleClip";
    static constexpr const char* VAMPIRE_STORAGE = "vampire_storage";
    // The stack is rebuilt through the renderer into the stack, and money counts it: renderers,
    // the vampire's storage and the player must all have started first.
    static constexpr int kExecutionOrder = -70;
    // How many items a saved count may rebuild on a back without a limit. No back of the game holds
    // this many; a file claiming more has been tampered with, and rebuilding it all (every item is a
    // saved change) would stall the start.
    static constexpr int kUnlimitedRestoreBound = 100;
    static constexpr float kWhistleSeconds = 1.f;
    static constexpr float kDefaultMinDistance = 2.f;             // a touched cow closer than this is drunk
    static constexpr float kDefaultCowDamage = 1.f;               // what one drink costs the cow
    static constexpr float kDefaultDetectRangeMultiplier = 1.5f;  // attack range over the ring's scale
    static constexpr float kDetectionRadiusDivisor = 2.5f;        // attack range over the sphere's radius

    void Construct(InputSystem& inputSystem, Ostravine::Lite::Utils::ISaveSystem& saveSystem,
                   StatManager& statManager);

    // ---- Carried stack -------------------------------------------------------------
    bool IsPlayerCapacityFull() const;
    void SaveCurrentStorageAmount(int count);
    void Initialize();  // reads the saved count and rebuilds that many carried items
    TransportableStorage* Storage() const { return _storage.Get(); }
    int CurrentStorageAmount() const { return _currentStorageAmount; }

    // ---- Stats ---------------------------------------------------------------------
    std::int32_t BonusDamage() const override;  // the stat's bonus and the settings' base damage
    void UpdateStats();
    void CalculateBonusDamage();
    void ResetStats();
    int BonusDamageStat() const { return _bonusDamage; }

    // ---- Fighting ------------------------------------------------------------------
    void TakeDamage(int damage) override;  // with blood where it stands
    // Dies once: later kill events, raised on every hit at 0, change nothing.
    void Kill() override;
    // Back on its feet where it fell, full and steerable again; safe to call while alive.
    void ResetCharacter() override;
    void ClearDeadEnemies(CharacterBehaviour* character);
    PlayerState CurrentState() const { return static_cast<PlayerState>(_stateMachine.GetState()); }
    bool IsAddingUnits() const { return _addingUnits; }

    // ---- Followers -----------------------------------------------------------------
    // A bat of its side that touches the vampire follows it from then on, and is told its foes at the
    // start of every fight.
    void AddFriendlies(Bat& bat);  // once each
    void RemoveFriendlies(Bat& bat);
    const std::vector<engine::Ref<Bat>>& Friendlies() const { return _friendlies; }

    engine::WiredEvent<> OnPlayerDeadAction;  // raised once at each death
    engine::Event<> VampireAttackAction;      // every frame with an enemy in range

    // ---- Knock-back ----------------------------------------------------------------
    engine::NavMeshAgent* NavmeshAgent() override { return nullptr; }
    engine::Node& Actor() override;      // the player's root, which the controller moves
    engine::Node& LocalBody() override;  // the turning body
    engine::Event<>& OnKnockBack() override { return _onKnockBackAction; }

    // ---- Touch and whistle -----------------------------------------------------------
    void SetRunState(const engine::Touch& touch);
    void PlayWalk(const engine::Touch& touch);
    void PlayIdle(const engine::Touch& touch);
    bool IsTouching() const { return _isTouching; }
    void Whistle();
    void PlayDamageDealt();  // a medium haptic request, for calls set up in content

    // ---- Drinking --------------------------------------------------------------------
    // A cow closer than _minDistance is drunk once per physics step, however many colliders of either
    // side touch; with a full back the blood stays in the cow.
    void DrinkFrom(Cow& cow);

    const std::string& State() const { return _state; }
    glm::quat DefaultLocalRotation() const { return _defaultLocalRotation; }

    // ---- Callbacks -----------------------------------------------------------------
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void PostUpdate() override;
    void OnDestroy() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;
    void OnContactExit(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<Vampire>& t);

protected:
    void SetUpCharacter() override;

private:
    void ListenToTouches();
    void StopListeningToTouches();
    void ScaleRangeRing();
    void Fight();
    void TurnTowards(const CharacterBehaviour& target);
    void SetMaskWeight(float weight);
    void SetCollidersEnabled(bool enabled);
    void SetCanMove(bool canMove);
    void BuildStateMachine();
    void OnCombatEnter();
    void OnCombatExit();
    void OnRoamEnter();
    void OnDieUpdate();
    int RestorableCount(int saved) const;
    engine::Sequence Co_Whistle();

    engine::Ref<engine::Node> _chassis;
    engine::Ref<engine::Node> _radius;  // the attack-range ring
    engine::Ref<engine::SphereCollider> _collider;
    engine::Ref<engine::CapsuleCollider> _capsuleCollider;
    engine::Ref<engine::Node> _followTarget;  // kept for the editor, not read
    engine::Ref<VampireAnimator> _vampireAnimator;
    engine::Ref<MovementController> _movementController;
    engine::Ref<TransportableStorage> _storage;
    engine::Ref<VampireStorageHelper> _vampireStorageHelper;
    engine::Ref<AnimatorHelper> _whistleAnimator;
    engine::Ref<engine::Node> _whistleObject;
    float _minDistance = kDefaultMinDistance;
    float _cowDamage = kDefaultCowDamage;
    std::vector<engine::Ref<Cow>> _drunkThisStep;  // cleared at each physics step
    int _currentStorageAmount = 0;
    glm::quat _defaultLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<InputSystem> _inputSystem;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // project scope: outlives the scene
    engine::Ref<StatManager> _statManager;
    StateMachine _stateMachine{static_cast<int>(PlayerState::Size), false};
    std::string _state;
    bool _addingUnits = true;
    std::vector<engine::Ref<Bat>> _friendlies;
    bool _isTouching = false;
    int _bonusDamage = 1;
    float _detectRangeMultiplier = kDefaultDetectRangeMultiplier;
    engine::Event<> _onKnockBackAction;
    bool _savingStack = false;  // the count handler is on the stack
    bool _restoring = false;    // the saved stack is being rebuilt: its counts are known already
};
