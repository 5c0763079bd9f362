#pragma once

#include <cstdint>

#include "core/IBloodOrbPile.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Collider;
class Text;
}  // namespace engine
class GameManager;
class PickUpZoneStorage;
class StatManager;
class TransferTrigger;
class TransportableStorage;
class Vampire;

// The bat base's blood tank. Every drop a bat brings adds money and one item to the orb's pick-up
// zone, whose stack the player empties through the orb's transfer trigger; the stack's count is saved
// and comes back, with its money, at the next start. The trigger is off while the player has no money.
class BloodOrb : public engine::LogicComponent, public IBloodOrbPile {
public:
    static constexpr const char* Total_BLOOD_ORB = "bloodOrbCapacity";
    static constexpr const char* BLOOD_CAPACITY = "blood_orb_upgrade";
    static constexpr const char* STAT_NOT_FOUND = "<color=red> stat not found </color>";
    // After the pick-up zone's own start, which empties its count: the restored items must stay counted.
    static constexpr int kExecutionOrder = 50;

    void Construct(GameManager& gameManager, StatManager& statManager,
                   Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    // ---- The pile ------------------------------------------------------------------
    int CurrentCapacity() const override { return _currentCapacity; }
    int MaxCapacity() const override { return _maxCapacity; }
    void SetMaxCapacity(int maxCapacity) { _maxCapacity = maxCapacity; }
    ISpendableStack* Storage() override;
    TransportableStorage* Stack() const { return _transportableStorage.Get(); }
    engine::Event<int>& StorageCountChanged() override;
    bool IsGridFull() const override { return _currentCapacity >= _maxCapacity; }
    bool IsCapacityFull() const;  // the room below the balance; nothing asks
    void SpawnResource();         // an item without money; nothing asks
    // The room the "blood_orb_upgrade" stat would give (its base plus bonus, rounded), or the edited
    // room without that stat. Not applied: the orb keeps the room it was edited with.
    int CalculateCapacity() const;

    // ---- Callbacks -----------------------------------------------------------------
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<BloodOrb>& t);

private:
    void OnBloodDropped();  // the add routine: money and an item, while there is room
    void OnStackCountChanged(int count);
    void UpdateColliderState(int money);
    void ListenToMoney(bool listen);
    void RestorePile();
    void CheckStackRoom();
    void ShowCount();
    std::string Where() const;

    std::int32_t _amount = 1;
    std::int32_t _maxCapacity = 20;
    engine::Ref<PickUpZoneStorage> _pickupZoneStorage;
    float _waitTime = 0.f;
    float _minDistance = 0.f;
    engine::Ref<TransferTrigger> _transferTrigger;
    engine::Ref<engine::Collider> _transferTriggerCollider;
    engine::Ref<TransportableStorage> _transportableStorage;
    engine::Ref<engine::Text> _capacityText;
    float _timer = 0.f;
    bool _canSpawn = false;
    std::int32_t _currentCapacity = 0;
    engine::Ref<GameManager> _gameManager;  // scene services; may go first when the scene ends
    engine::Ref<StatManager> _statManager;
    engine::Ref<Vampire> _vampire;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    std::int32_t _totalOrbs = 0;

    engine::Event<int> _noStack;  // what the pile reports through when it has no stack
    bool _listensToMoney = false;
    bool _listensToStack = false;
    long _lastKeyFrame = -1;  // the frame whose key release already added a drop
};
