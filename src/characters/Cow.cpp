#include "characters/Cow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "characters/Base.h"
#include "characters/HealthSystem.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "framework/save/ISaveSystem.h"
#include "framework/save/SaveValueCodec.h"
#include "items/CountedZones.h"
#include "items/VampireStorage.h"
#include "player/Vampire.h"
#include "presentation/ScaleAnimations.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;
using Ostravine::Lite::Utils::SaveValueCodec;

namespace {

std::string Where(const engine::Node& node) {
    return "Cow on node '" + node.Path() + "'";
}

// A stored value of the kind asked for that `fits`; anything else is a warning naming the key, and the
// default is used. An absent key is simply the default.
template <class T, class Fits>
T ReadSaved(const ISaveSystem& store, const engine::Node& cow, const std::string& key, T fallback,
            const char* expected, Fits fits) {
    const std::string* text = store.GetValueText(key);
    if (!text) {
        return fallback;
    }
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    std::string error;
    T value{};
    if (!parsed.is_discarded() && SaveValueCodec<T>::Read(parsed, value, error) && fits(value)) {
        return value;
    }
    engine::LogWarning(Where(cow) + ": saved \"" + key + "\" is " + *text + ", not " + expected +
                       "; the default is used");
    return fallback;
}

}  // namespace

// ---- Keys and saved state ------------------------------------------------------------

void Cow::Construct(ISaveSystem& saveSystem, GameManager& gameManager) {
    _saveSystem = &saveSystem;
    _gameManager = &gameManager;
    BuildKeys();
    _persists = !SharesKeysWithAnother();
    if (_persists) {
        LoadSaved();
    }
    ApplyBlendShape();
}

void Cow::BuildKeys() {
    const std::string& name = GetNode().Name();
    _id += name;
    _blood_id = std::string(COW_ID) + name;
    _cowTimer_id = _id + COW_TIMER_ID;
    _keysBuilt = true;
}

// Two cows writing the same keys would overwrite each other's state on every drink: the later one in
// the scene plays without saving. The counter's key is made of the name alone, so two cows of one name
// clash even with different prefixes.
bool Cow::SharesKeysWithAnother() {
    std::vector<Cow*> cows;
    GetScene().FindComponents(cows, true);
    for (const Cow* other : cows) {
        if (other == this || !other->_keysBuilt) {
            continue;
        }
        const std::string* shared = other->_id == _id               ? &_id
                                    : other->_blood_id == _blood_id ? &_blood_id
                                                                    : nullptr;
        if (shared) {
            engine::LogError(Where(other->GetNode()) + " and " + Where(GetNode()) + " share the save key \"" +
                             *shared + "\"; the second one keeps nothing on disk");
            return true;
        }
    }
    return false;
}

void Cow::LoadSaved() {
    const engine::Node& self = GetNode();
    const int state =
        ReadSaved<int>(*_saveSystem, self, _id, static_cast<int>(CowState::IDLE), "a cow state (0 or 1)",
                       [](int saved) { return saved == 0 || saved == 1; });
    _state = static_cast<CowState>(state);
    _currentBlood =
        ReadSaved<int>(*_saveSystem, self, _blood_id, 0, "a whole blood counter", [](int) { return true; });
    _currentTime = ReadSaved<float>(*_saveSystem, self, _cowTimer_id, 0.f, "a finite number of seconds",
                                    [](float saved) { return std::isfinite(saved); });
}

void Cow::SaveState() {
    if (_saveSystem && _persists) {
        _saveSystem->SetValue(_id, static_cast<int>(_state), SaveMode::Force);
    }
}

void Cow::SaveBlood() {
    if (_saveSystem && _persists) {
        _saveSystem->SetValue(_blood_id, _currentBlood, SaveMode::Force);
    }
}

void Cow::SaveCurrentTime() {
    engine::Log("Saving Time > " + std::to_string(_currentTime));
    if (_saveSystem && _persists) {
        _saveSystem->SetValue(_cowTimer_id, _currentTime, SaveMode::Normal);
    }
}

// ---- Start -----------------------------------------------------------------------------

void Cow::Start() {
    HealthSystem* health = _healthSystem.Get();
    if (!_cowSettings || !health) {
        engine::LogError(Where(GetNode()) + ": " + (!_cowSettings ? "_cowSettings" : "_healthSystem") +
                         " is not set; the cow stays passive");
        _passive = true;
        return;
    }
    health->SetHealth(_cowSettings->MaxHp);
    if (_state == CowState::IDLE) {
        RestoreDrunkHealth(*health);
    }
    health->KillEvent.Subscribe(this, &Cow::Kill);
    _listensToKill = true;
    _scaleStepAnim = GetNode().GetComponentInChildren<ScaleStepAnim>(true);
    if (engine::Node* skeleton = _cowSkeleton.Get()) {
        skeleton->SetLocalRotation(glm::quat(glm::radians(_rotation)));
    }
    if (::Base* base = Camp()) {
        base->AddDeadCows(*this);
    }
    _isAlive = true;
    if (_state == CowState::DEAD) {
        if (::Base* base = Camp()) {
            base->RemoveDeadCows(*this);
        }
        _isAlive = false;
        ShowDead(true);
    }
}

::Base* Cow::Camp() const {
    return _gameManager ? _gameManager->Base() : nullptr;
}

// Health is not saved, the counter is: a cow drunk part-way before a restart has the share of its
// health left that its counter has not drunk, so that a restart never refills it. It keeps at least 1,
// a counter at or past the total (a save from another tuning) leaving one last drink.
void Cow::RestoreDrunkHealth(HealthSystem& health) {
    if (_currentBlood <= 0 || _totalBlood <= 0) {
        return;
    }
    const std::int64_t maxHp = health.MaxHp();
    const std::int64_t undrunk = _totalBlood - std::min(_currentBlood, _totalBlood);
    const std::int64_t remaining =
        std::max<std::int64_t>(1, (maxHp * undrunk + _totalBlood - 1) / _totalBlood);
    if (remaining < maxHp) {
        health.TakeDamage(static_cast<std::int32_t>(maxHp - remaining));
    }
}

void Cow::OnDestroy() {
    HealthSystem* health = _healthSystem.Get();
    if (health && _listensToKill) {
        health->KillEvent.Unsubscribe(this, &Cow::Kill);
    }
}

// The body and the bar while the cow has blood; the skeleton and the open pick-up zone once drained.
// The zone stays open after the cow grows back: what lies there is still to be picked up.
void Cow::ShowDead(bool dead) {
    if (engine::Node* bar = _healthBar.Get()) {
        bar->SetActive(!dead);
    }
    if (PickUpZoneStorage* zone = _pickupZoneStorage.Get()) {
        zone->GetNode().SetActive(true);
    }
    if (engine::Node* body = _cowDeadBody.Get()) {
        body->SetActive(!dead);
    }
    if (engine::Node* skeleton = _cowSkeleton.Get()) {
        skeleton->SetActive(dead);
    }
}

// ---- Drinking and biting -----------------------------------------------------------------

void Cow::Damage(float damage) {
    if (_passive || _state != CowState::IDLE) {
        return;
    }
    if (_canWhistle) {
        GameplayEvents::SendWhistleAction();
        _canWhistle = false;
    }
    if (::Base* base = Camp()) {
        base->AddDeadCows(*this);
    }
    _bloodTimer += engine::Time::DeltaTime();
    if (!(_bloodTimer > _cowSettings->DamageWaitTime)) {
        return;
    }
    _bloodTimer = 0.f;
    GrantBlood(damage, true);
}

void Cow::InstantDamage(float damage) {
    if (_passive || _state != CowState::IDLE) {
        return;
    }
    GrantBlood(damage, false);
}

// One unit of blood leaves the cow. A back that is full gets nothing: the item would have no place on
// it and be lost (the vampire does not even drink then; a bat's bite still costs the cow).
void Cow::GrantBlood(float damage, bool heals) {
    PlayBounce();
    VampireStorage* storage = _vampireStorage.Get();
    if (storage && !storage->IsBackFull()) {
        storage->OnCollect(&GetNode());
    }
    UpdateBlendShape();
    OnBloodGranted.Raise();
    if (heals) {
        GameplayEvents::SendHealAction();
    }
    GameplayEvents::SendVFXAction(VFXType::blood, GetNode().Position());
    _healthSystem->TakeDamage(static_cast<std::int32_t>(damage));
}

// ---- Body shape --------------------------------------------------------------------------

void Cow::UpdateBlendShape() {
    _currentBlood += static_cast<std::int32_t>(_rate);
    ApplyBlendShape();
    SaveBlood();
}

// The drunk fraction in whole percent; the body shows it as the weight of its drinking shape, a drained
// cow at 100. A counter beyond the total (a save from another tuning) shows as fully drunk.
void Cow::ApplyBlendShape() {
    _blendValue =
        _totalBlood == 0
            ? 0.f
            : static_cast<float>(static_cast<std::int64_t>(_currentBlood) * 100 / _totalBlood) / 100.f;
    SetBlendWeight(std::clamp(_blendValue * 100.f, 0.f, 100.f));
}

void Cow::SetBlendWeight(float weight) {
    if (engine::MeshRenderer* body = _meshRenderer.Get()) {
        body->SetBlendShapeWeight(0, weight);
    }
}

void Cow::PlayBounce() {
    if (ScaleStepAnim* bounce = _scaleStepAnim.Get()) {
        bounce->Pulse();
    }
}

// ---- Death and respawn -------------------------------------------------------------------

void Cow::Kill() {
    if (_state == CowState::DEAD) {
        return;  // the health system repeats its kill event on every hit at 0
    }
    VampireStorage* storage = _vampireStorage.Get();
    if (storage && glm::distance(storage->GetNode().Position(), GetNode().Position()) < kUnlockDistance) {
        GameplayEvents::SendCowUnlockedAction();
    }
    _isAlive = false;
    _vampireStorage = nullptr;
    _state = CowState::DEAD;
    SaveState();
    GameplayEvents::SendResourceUnlockedEvent();
    ShowDead(true);
    PlayBounce();
    // After the event: the drained-cow sweep it set off finds this cow listed already. The base never
    // lists a cow twice, so one call takes it off.
    if (::Base* base = Camp()) {
        base->RemoveDeadCows(*this);
    }
    _startTime = engine::Time::TimeSinceLevelLoad();
    _currentBlood = _totalBlood;
    ApplyBlendShape();
    SaveBlood();
    SetBlendWeight(0.f);
}

// Full again, as a cow that was never drunk: the counter starts over, and nothing the drained cow was
// doing (its pulses, a half-counted drink) carries over.
void Cow::Reset() {
    _state = CowState::IDLE;
    SaveState();
    _canWhistle = true;
    _isAlive = true;
    _canCollectBlood = false;
    _bloodTimer = 0.f;
    ShowDead(false);
    PlayBounce();
    _startTime = engine::Time::TimeSinceLevelLoad();
    if (HealthSystem* health = _healthSystem.Get()) {
        health->ResetHealthBar();
    }
    _currentBlood = 0;
    ApplyBlendShape();
    SaveBlood();
    _onReset.Raise();
    if (::Base* base = Camp()) {
        base->AddDeadCows(*this);
    }
}

void Cow::FixedUpdate() {
    if (_passive) {
        return;
    }
    if (_canCollectBlood) {
        PulseBlood();
    }
    if (_state == CowState::DEAD) {
        StepRespawn();
    }
}

void Cow::PulseBlood() {
    _bloodTimer += engine::Time::DeltaTime();
    if (_bloodTimer > _bloodWaitTime && _vampireStorage) {
        _bloodTimer = 0.f;
        if (_scaleStepAnim) {
            PlayBounce();
            OnBloodGranted.Raise();
        }
    }
}

// Time since the scene loaded: a cow that was loaded dead grows back that long after the start.
void Cow::StepRespawn() {
    const float respawn = _cowSettings->RespawnTIme;
    _onProgressEvent.Raise(respawn, _currentTime);
    _currentTime = static_cast<float>(engine::Time::TimeSinceLevelLoad() - _startTime);
    if (_currentTime >= respawn) {
        Reset();
        engine::Log("<color=cyan> RESetting cow </color>");
    }
}

void Cow::SpawnResource() {
    if (PickUpZoneStorage* zone = _pickupZoneStorage.Get()) {
        zone->AddItem();
    }
}

// ---- Contacts ------------------------------------------------------------------------------

// The cow hears the vampire through its trigger volumes only; its solid body just stops it.
void Cow::OnContactEnter(engine::Collider& own, engine::Collider& other) {
    if (!own.IsTrigger()) {
        return;
    }
    engine::Node& node = other.GetNode();
    if (Vampire* vampire = node.GetComponent<Vampire>()) {
        _canSpawn = true;
        _vampire = vampire;
    }
    if (VampireStorage* storage = node.GetComponent<VampireStorage>()) {
        _vampireStorage = storage;
    }
}

void Cow::OnContactStay(engine::Collider& own, engine::Collider& other) {
    if (!own.IsTrigger() || _state != CowState::DEAD) {
        return;
    }
    if (VampireStorage* storage = other.GetNode().GetComponent<VampireStorage>()) {
        if (!_vampireStorage) {
            _vampireStorage = storage;
        }
        _canCollectBlood = true;
    }
}

// A storage that walked away is forgotten: later bites must not feed a back far from here.
void Cow::OnContactExit(engine::Collider& own, engine::Collider& other) {
    if (!own.IsTrigger()) {
        return;
    }
    engine::Node& node = other.GetNode();
    if (node.GetComponent<Vampire>() == _vampire.Get() && _vampire) {
        _vampire = nullptr;
        _canSpawn = false;
    }
    VampireStorage* storage = node.GetComponent<VampireStorage>();
    if (!storage) {
        return;
    }
    if (_state == CowState::DEAD) {
        _canCollectBlood = false;
    }
    if (storage == _vampireStorage.Get()) {
        _vampireStorage = nullptr;
    }
}

VampireStorage* Cow::RegisteredStorage() const {
    return _vampireStorage.Get();
}

void Cow::Describe(engine::TypeInfo<Cow>& t) {
    t.Field("_id", &Cow::_id)
        .Field("_cowSettings", &Cow::_cowSettings)
        .Field("_healthSystem", &Cow::_healthSystem)
        .Field("_healthBar", &Cow::_healthBar)
        .Field("_pickupZoneStorage", &Cow::_pickupZoneStorage)
        .Field("_waitTime", &Cow::_waitTime)
        .Field("_minDistance", &Cow::_minDistance)
        .Field("_meshRenderer", &Cow::_meshRenderer)
        .Field("_rate", &Cow::_rate)
        .Field("_totalBlood", &Cow::_totalBlood)
        .Field("_cowDeadBody", &Cow::_cowDeadBody)
        .Field("_cowSkeleton", &Cow::_cowSkeleton)
        .Field("_rotation", &Cow::_rotation)
        .Field("OnBloodGranted", &Cow::OnBloodGranted)
        .Operation("SpawnResource", &Cow::SpawnResource)
        .Operation("SaveCurrentTime", &Cow::SaveCurrentTime)
        .Inject(&Cow::Construct);
}
