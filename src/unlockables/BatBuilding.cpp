#include "unlockables/BatBuilding.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "characters/Base.h"
#include "characters/Bat.h"
#include "characters/Cow.h"
#include "characters/IBatBase.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "framework/save/ISaveSystem.h"
#include "items/TransportableStorage.h"
#include "progression/StatManager.h"
#include "unlockables/SavedCount.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

namespace {
constexpr void (BatBuilding::*kDeliveryHandler)(int) = &BatBuilding::ProduceBat;
}  // namespace

void BatBuilding::Construct(GameManager& gameManager, ISaveSystem& saveSystem) {
    _gameManager = &gameManager;
    _saveSystem = &saveSystem;
    // A tampered count beyond the building's room must not make thousands of bats at the start.
    _batCount =
        SavedCount{BAT_COUNT, 0, 0, std::max(0, _capacity), SaveMode::Force}.Read(saveSystem, Where());
    SpawnUnlockedBats();
}

// ---- Bats --------------------------------------------------------------------------

void BatBuilding::SpawnUnlockedBats() {
    engine::Log("BAT UNLOCKED COUNT is" + std::to_string(_batCount));
    for (int i = 0; i < _batCount && SpawnBat(); ++i) {
    }
}

void BatBuilding::SpawnBattleBats() {
    engine::Log("BAT UNLOCKED COUNT is" + std::to_string(_batCount));
    ForgetDeadUnits();
    const int missing = _batCount - static_cast<int>(_units.size());
    for (int i = 0; i < missing && SpawnBat(); ++i) {
    }
}

void BatBuilding::ProduceBat(int /*sinkCount*/) {
    ++_price;
    ShowPrice();
    if (_price >= _batPrice) {
        CompleteBat();
    }
    SaveProgress();
    LimitStorage();
    if (TransportableStorage* storage = _transportableStorage.Get()) {
        storage->ClearSinkItem();  // each item is spent as it arrives; the list would only grow
    }
}

void BatBuilding::ProduceBat() {
    if (BatCapacityIsFull() || !SpawnBat()) {
        return;
    }
    ++_batCount;
    _saveSystem->SetValue(BAT_COUNT, _batCount, SaveMode::Force);
}

void BatBuilding::Produce() {
    _timer += engine::Time::DeltaTime();
    if (_timer <= _delay) {
        return;
    }
    if (!BatCapacityIsFull()) {
        SpawnBat();
    }
    _timer = 0.f;
}

// The price is paid: a bat, unless the building is full (the items are spent without one) or its
// template gives none (the items stay counted, and the building takes no more).
void BatBuilding::CompleteBat() {
    if (!_canSpawn) {
        _price = _batPrice;
        return;
    }
    _price = 0;
    if (BatCapacityIsFull()) {
        return;
    }
    if (!SpawnBat()) {
        _price = _batPrice;
        return;
    }
    ++_batCount;
    ShowPrice();
    if (_saveSystem) {
        _saveSystem->SetValue(BAT_COUNT, _batCount, SaveMode::Force);
    }
    BuyNextTier();
}

// The next tier is bought when the balance covers it (the stat manager takes the money); either way
// the next bat costs what the stat's next tier costs.
void BatBuilding::BuyNextTier() {
    StatManager* stats = _statManager.Get();
    if (!stats || !stats->IfStatExits(ID)) {
        return;
    }
    stats->UpgradeStat(ID);
    _batPrice = stats->GetCostOfStat(ID);
    if (_saveSystem) {
        _saveSystem->SetValue(BAT_COST, _batPrice, SaveMode::Force);
    }
    ShowPrice();
}

bool BatBuilding::SpawnBat() {
    if (!_canSpawn) {
        return false;
    }
    if (!_prefab) {
        engine::LogError(Where() + ": _prefab is not set; no bat is made");
        _canSpawn = false;
        return false;
    }
    // On the ground around the spawn point: y is up, so the circle lies in x and z.
    const float angle = engine::Random::Value() * 360.f * kDegreesToRadians;
    const engine::Node* centre = _spawnPoint ? _spawnPoint.Get() : &GetNode();
    const glm::vec3 position =
        centre->Position() + glm::vec3(_radius * std::sin(angle), 0.f, _radius * std::cos(angle));
    auto made =
        engine::Instantiate(_prefab, GetNode().GetScene(), nullptr, position, glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!made) {
        engine::LogError(Where() + ": _prefab " + _prefab.Path() + ": " + made.Error().ToString() +
                         "; no bat is made");
        _canSpawn = false;
        return false;
    }
    engine::Node& node = *made.Value();
    Bat* bat = node.GetComponent<Bat>();
    if (!bat) {
        engine::LogError(Where() + ": _prefab " + _prefab.Path() + " has no Bat; no bat is made");
        GetWorld().Destroy(node);
        _canSpawn = false;
        return false;
    }
    AttachBat(*bat);
    bat->OnDie.Subscribe(this, &BatBuilding::OnBatDied);
    GameplayEvents::SendBatSpawnEvent();
    GameplayEvents::SendVFXAction(VFXType::poof, position);
    _units.emplace_back(node);
    ++_index;
    ++_currentCapacity;
    return true;
}

// The bat delivers to the base's orb and takes its cows from the base.
void BatBuilding::AttachBat(Bat& bat) {
    bat.SetDropZone(_dropZone.Get());
    ::Base* base = _gameManager ? _gameManager->Base() : nullptr;
    if (!base) {
        return;
    }
    bat.SetBloodOrb(base->BloodOrb());
    bat.SetBase(base);
    base->AddBats(bat);
}

// A dead bat is still owned: it comes back with the next return to the base or the next start.
void BatBuilding::OnBatDied(engine::Node* bat) {
    const auto found = std::find(_units.begin(), _units.end(), bat);
    if (found == _units.end()) {
        return;
    }
    if (Bat* dying = bat->GetComponent<Bat>()) {
        dying->OnDie.Unsubscribe(this, &BatBuilding::OnBatDied);
    }
    _units.erase(found);
    if (_currentCapacity > 0) {
        --_currentCapacity;
    }
}

void BatBuilding::ForgetDeadUnits() {
    const auto gone = std::erase_if(_units, [](const engine::Ref<engine::Node>& unit) { return !unit; });
    _currentCapacity = std::max(0, _currentCapacity - static_cast<int>(gone));
}

void BatBuilding::ShowPrice() {
    if (engine::Text* text = _priceText.Get()) {
        text->SetText(std::to_string(_price) + "/" + std::to_string(_batPrice));
    }
}

void BatBuilding::SaveProgress() {
    if (_saveSystem) {
        _saveSystem->SetValue(BAT_PROGRESS, _price, SaveMode::Force);
    }
}

// The storage takes no more than the next bat still lacks, so no item is in the air when the price is
// reached with the building full, and none at all once it cannot make bats.
void BatBuilding::LimitStorage() {
    if (TransportableStorage* storage = _transportableStorage.Get()) {
        storage->SetMaxCapacity(BatCapacityIsFull() || !_canSpawn ? 0 : std::max(0, _batPrice - _price));
    }
}

std::string BatBuilding::Where() const {
    return "BatBuilding on node '" + GetNode().Path() + "' of scene '" + GetNode().GetScene().Name() + "'";
}

// ---- Callbacks ---------------------------------------------------------------------

void BatBuilding::Start() {
    if (TransportableStorage* storage = _transportableStorage.Get()) {
        storage->OnSinkAdded.Subscribe(this, kDeliveryHandler);
        _listensToStorage = true;
    } else {
        engine::LogError(Where() + ": _transportableStorage is not set; it takes no blood");
    }
    if (!_dropZone) {
        engine::LogError(Where() + ": _dropZone is not set; its bats have nowhere to bring blood");
    }
    if (_saveSystem) {
        // A price of nothing would make a bat of every item: the editor's price stands in for it.
        _batPrice = SavedCount{BAT_COST, std::max(1, _batPrice), 1, INT_MAX, SaveMode::Force, false}.Read(
            *_saveSystem, Where());
        _price = SavedCount{BAT_PROGRESS, 0, 0, _batPrice, SaveMode::Force}.Read(*_saveSystem, Where());
    }
    if (_price >= _batPrice) {  // paid in full before the last start, and the bat never came
        CompleteBat();
        SaveProgress();
    }
    ShowPrice();
    LimitStorage();
}

void BatBuilding::FixedUpdate() {
    if (engine::Node* trigger = TriggerArea.Get()) {
        trigger->SetActive(!BatCapacityIsFull() && _canSpawn);
    }
}

void BatBuilding::OnDestroy() {
    TransportableStorage* storage = _transportableStorage.Get();
    if (storage && _listensToStorage) {
        storage->OnSinkAdded.Unsubscribe(this, kDeliveryHandler);
    }
    for (const engine::Ref<engine::Node>& unit : _units) {
        Bat* bat = unit ? unit->GetComponent<Bat>() : nullptr;
        if (bat) {
            bat->OnDie.Unsubscribe(this, &BatBuilding::OnBatDied);
        }
    }
}

void BatBuilding::Describe(engine::TypeInfo<BatBuilding>& t) {
    t.Base<Building>()
        .Field("_spawnPoint", &BatBuilding::_spawnPoint)
        .Field("_dropZone", &BatBuilding::_dropZone)
        .Field("_prefab", &BatBuilding::_prefab)
        .Field("_delay", &BatBuilding::_delay)
        .Field("_radius", &BatBuilding::_radius)
        .Field("_transportableStorage", &BatBuilding::_transportableStorage)
        .Field("_batPrice", &BatBuilding::_batPrice)
        .Field("_priceText", &BatBuilding::_priceText)
        .Field("TriggerArea", &BatBuilding::TriggerArea)
        .Operation("ProduceBat", static_cast<void (BatBuilding::*)()>(&BatBuilding::ProduceBat))
        .Operation("SpawnBattleBats", &BatBuilding::SpawnBattleBats)
        .Injected("_statManager", &BatBuilding::_statManager)
        .Inject(&BatBuilding::Construct);
}
