#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/TemplateRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "unlockables/Building.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Node;
class Text;
}  // namespace engine
class Bat;
class GameManager;
class StatManager;
class TransportableStorage;

// The building that turns blood into bats. Items the player delivers into its storage count towards
// the bat price; each time the count reaches it a bat flies out, the number of owned bats is saved,
// and the price moves on along the "worker_upgrade" stat. Owned bats come back at every start, and
// lost ones when the vampire returns to the base.
class BatBuilding : public Building {
public:
    static constexpr const char* BAT_COUNT = "bat_count";
    static constexpr const char* ID = "worker_upgrade";
    static constexpr const char* BAT_COST = "bat_cost";
    // The blood delivered towards the next bat; without it a restart or a level's reload loses it.
    static constexpr const char* BAT_PROGRESS = "bat_progress";
    static constexpr float kDefaultRadius = 5.f;
    static constexpr int kDefaultBatPrice = 5;
    static constexpr float kDegreesToRadians = 0.017453292f;

    void Construct(GameManager& gameManager, Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    // ---- Bats ----------------------------------------------------------------------
    void SpawnUnlockedBats();        // every owned bat
    void SpawnBattleBats();          // the owned bats that are not alive
    void ProduceBat(int sinkCount);  // one delivered item; the count is not read
    void ProduceBat();               // a bat without a price; nothing asks
    void Produce() override;         // one bat per `_delay` seconds while called; nothing calls it
    bool BatCapacityIsFull() const { return _batCount >= _capacity; }

    int BatCount() const { return _batCount; }
    int BatPrice() const { return _batPrice; }
    int DeliveredTowardsNextBat() const { return _price; }
    const std::vector<engine::Ref<engine::Node>>& Units() const { return _units; }

    // ---- Callbacks -----------------------------------------------------------------
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<BatBuilding>& t);

private:
    bool SpawnBat();  // the spawn routine; false when the template gave no bat
    void AttachBat(Bat& bat);
    void OnBatDied(engine::Node* bat);
    void CompleteBat();
    void BuyNextTier();
    void ShowPrice();
    void SaveProgress();
    void LimitStorage();
    void ForgetDeadUnits();
    std::string Where() const;

    engine::Ref<engine::Node> _spawnPoint;
    engine::Ref<engine::Node> _dropZone;
    engine::TemplateRef _prefab;
    float _delay = 0.f;
    float _radius = kDefaultRadius;
    engine::Ref<TransportableStorage> _transportableStorage;
    std::int32_t _batPrice = kDefaultBatPrice;
    engine::Ref<engine::Text> _priceText;
    std::int32_t _price = 0;
    std::int32_t _index = 0;
    float _timer = 0.f;
    std::vector<engine::Ref<engine::Node>> _units;
    engine::Ref<StatManager> _statManager;
    engine::Ref<GameManager> _gameManager;  // scene services; may go first when the scene ends
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    std::int32_t _batCount = 0;
    engine::Ref<engine::Node> TriggerArea;

    bool _canSpawn = true;  // false once the template gave no bat: the building stops taking blood
    bool _listensToStorage = false;
};
