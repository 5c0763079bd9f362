#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "characters/StateMachine.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Collider;
class Node;
struct Touch;
}  // namespace engine
class AnimatorHelper;
class Cow;
class InputSystem;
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

// The player character: steered by touch, it carries the blood stack whose size survives a restart,
// whistles when a cow is first bitten and shows its state through its animator.
class Vampire : public engine::LogicComponent {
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
    static constexpr float kDefaultMinDistance = 2.f;  // a touched cow closer than this is drunk
    static constexpr float kDefaultCowDamage = 1.f;    // what one drink costs the cow

    void Construct(InputSystem& inputSystem, Ostravine::Lite::Utils::ISaveSystem& saveSystem,
                   StatManager& statManager);

    // ---- Carried stack -------------------------------------------------------------
    bool IsPlayerCapacityFull() const;
    void SaveCurrentStorageAmount(int count);
    void Initialize();  // reads the saved count and rebuilds that many carried items
    TransportableStorage* Storage() const { return _storage.Get(); }
    int CurrentStorageAmount() const { return _currentStorageAmount; }

    // ---- Stats ---------------------------------------------------------------------
    void UpdateStats();
    void CalculateBonusDamage();
    void ResetStats();
    int BonusDamageStat() const { return _bonusDamage; }

    // ---- Touch and whistle -----------------------------------------------------------
    void SetRunState(const engine::Touch& touch);
    void PlayWalk(const engine::Touch& touch);
    void PlayIdle(const engine::Touch& touch);
    bool IsTouching() const { return _isTouching; }
    void Whistle();
    void PlayDamageDealt();

    // ---- Drinking --------------------------------------------------------------------
    // A cow closer than _minDistance is drunk once per physics step, however many colliders of either
    // side touch; with a full back the blood stays in the cow.
    void DrinkFrom(Cow& cow);  // a medium haptic request, for calls set up in content

    const std::string& State() const { return _state; }
    glm::quat DefaultLocalRotation() const { return _defaultLocalRotation; }

    // ---- Callbacks -----------------------------------------------------------------
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void PostUpdate() override;
    void OnDestroy() override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<Vampire>& t);

private:
    void BuildStateMachine();
    void OnRoamEnter();
    void OnDieUpdate();
    int RestorableCount(int saved) const;
    engine::Sequence Co_Whistle();

    engine::Ref<engine::Node> _chassis;
    engine::Ref<engine::Node> _followTarget;  // kept for the editor, not read
    engine::Ref<VampireAnimator> _vampireAnimator;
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
    bool _isTouching = false;
    int _bonusDamage = 1;
    bool _savingStack = false;  // the count handler is on the stack
    bool _restoring = false;    // the saved stack is being rebuilt: its counts are known already
};
