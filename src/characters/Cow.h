#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "characters/CowSettings.h"
#include "engine/content/AssetRef.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "presentation/IProgressBar.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class MeshRenderer;
class Node;
}  // namespace engine
class Base;
class GameManager;
class HealthSystem;
class PickUpZoneStorage;
class ScaleStepAnim;
class Vampire;
class VampireStorage;

// A blood source of the base. The vampire drinks from a full cow by standing next to it and bats bite
// it; each drink or bite hands one blood item to the vampire's storage registered here, changes the
// body's shape and costs health. Drained, it falls to a skeleton, opens its pick-up zone and grows back
// after a while. Its state and blood counter survive a restart.
class Cow : public engine::LogicComponent, public IProgressBar {
public:
    enum class CowState : std::int32_t { IDLE = 0, DEAD = 1, SIZE = 2 };

    static constexpr const char* COW_ID = "cow_id";
    static constexpr const char* COW_TIMER_ID = "Cow_Timer_ID";
    static constexpr float kBloodWaitTime = 0.7f;   // seconds between two pulses at a dead cow
    static constexpr float kUnlockDistance = 1.5f;  // a death this close to the vampire's storage unlocks

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem, GameManager& gameManager);

    // ---- Drinking and biting -------------------------------------------------------------
    void Damage(float damage);         // the vampire, every physics step it stands close: rate-limited
    void InstantDamage(float damage);  // a bat that reached the cow: one bite at once
    void KillCow() {}                  // the vampire asks before each drink; a cow dies of its health
    void SpawnResource();              // one item onto the pick-up zone
    void SaveCurrentTime();            // the respawn progress, for a later look

    // ---- Reading ---------------------------------------------------------------------------
    bool IsAlive() const { return _isAlive; }
    CowState CurrentState() const { return _state; }
    int CurrentBlood() const { return _currentBlood; }
    float BlendValue() const { return _blendValue; }
    const std::string& StateKey() const { return _id; }
    const std::string& BloodKey() const { return _blood_id; }
    const std::string& TimerKey() const { return _cowTimer_id; }
    VampireStorage* RegisteredStorage() const;
    bool CanCollectBlood() const { return _canCollectBlood; }

    engine::WiredEvent<> OnBloodGranted;  // each drink, bite and blood pulse
    engine::Event<float, float>& OnProgressEvent() override { return _onProgressEvent; }
    engine::Event<>& OnReset() override { return _onReset; }

    // ---- Callbacks -------------------------------------------------------------------------
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;
    void OnContactExit(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<Cow>& t);

private:
    ::Base* Camp() const;  // the bat base of the game manager, if any
    void BuildKeys();
    bool SharesKeysWithAnother();
    void LoadSaved();
    void RestoreDrunkHealth(HealthSystem& health);
    void Kill();
    void Reset();
    void GrantBlood(float damage, bool heals);  // a drink heals the vampire, a bite does not
    void UpdateBlendShape();
    void ApplyBlendShape();
    void SetBlendWeight(float weight);
    void ShowDead(bool dead);
    void PlayBounce();
    void PulseBlood();
    void StepRespawn();
    void SaveState();
    void SaveBlood();

    std::string _id;
    engine::AssetRef<CowSettings> _cowSettings;
    engine::Ref<HealthSystem> _healthSystem;
    engine::Ref<engine::Node> _healthBar;
    engine::Ref<PickUpZoneStorage> _pickupZoneStorage;
    float _waitTime = 0.f;     // kept for the editor, not read
    float _minDistance = 0.f;  // kept for the editor, not read
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    float _rate = 1.f;
    std::int32_t _totalBlood = 10;
    engine::Ref<engine::Node> _cowDeadBody;
    engine::Ref<engine::Node> _cowSkeleton;
    glm::vec3 _rotation{0.f};
    engine::Ref<ScaleStepAnim> _scaleStepAnim;
    std::string _blood_id;
    std::string _cowTimer_id;
    std::int32_t _currentBlood = 0;
    float _blendValue = 0.f;
    bool _canSpawn = false;
    CowState _state = CowState::IDLE;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // project scope: outlives the scene
    engine::Ref<GameManager> _gameManager;
    engine::Ref<Vampire> _vampire;
    double _startTime = 0.0;
    bool _canWhistle = true;
    bool _canCollectBlood = false;
    float _bloodTimer = 0.f;
    float _bloodWaitTime = kBloodWaitTime;
    engine::Ref<VampireStorage> _vampireStorage;
    float _currentTime = 0.f;
    engine::Event<float, float> _onProgressEvent;
    engine::Event<> _onReset;
    bool _isAlive = false;
    bool _keysBuilt = false;  // `_id` holds the whole key: other cows compare theirs with it
    bool _persists = true;    // false for a cow whose keys another cow of the scene already uses
    bool _passive = false;    // no usable settings: the cow stands there and nothing happens
    bool _listensToKill = false;
};

inline void Describe(engine::EnumInfo<Cow::CowState>& e) {
    e.Value("IDLE", Cow::CowState::IDLE)
        .Value("DEAD", Cow::CowState::DEAD)
        .Value("SIZE", Cow::CowState::SIZE);
}
