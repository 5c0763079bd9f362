#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "items/IItemStorage.h"
#include "items/TransportableStorage.h"
#include "items/ZoneBase.h"

namespace Ostravine::GameName {
class ItemDatabase;
}
class GameManager;
class IItemExtractor;
class IItemReceiver;
class LevelManager;
class StatManager;

enum class PlayerActionType : std::int32_t { None = 0, Pickup = 1, Drop = 2, Auto = 3 };

inline void Describe(engine::EnumInfo<PlayerActionType>& e) {
    e.Value("None", PlayerActionType::None)
        .Value("Pickup", PlayerActionType::Pickup)
        .Value("Drop", PlayerActionType::Drop)
        .Value("Auto", PlayerActionType::Auto);
}

// The bookkeeping of what the player character carries. Money follows the blood stack on its back:
// one unit per item the stack receives, one less per item it sinks, and every item added is
// announced as collected. It is also a counted storage with a stat-driven limit that takes from and
// gives to its active zone once per `actionSpeed` while it stands in a zone.
class Player : public engine::LogicComponent, public CountedItemStorage {
public:
    static constexpr const char* PLAYER_CAPACITY = "player_capacity";
    // Money handlers must be in place before the vampire rebuilds its saved stack at its start.
    static constexpr int kExecutionOrder = -80;

    engine::Event<bool> OnMaxCapacityHit;  // true: a pick-up found no room; false: room again

    void Construct(GameManager& gameManager, LevelManager& levelManager,
                   Ostravine::GameName::ItemDatabase& itemDatabase, StatManager& statManager);

    // ---- Counted storage ---------------------------------------------------------------
    bool AddItem() override;     // refused at the limit; announces the item as collected
    bool RemoveItem() override;  // refused when empty; announces the item as dropped

    // ---- Stats and money ---------------------------------------------------------------
    void UpdateStats();
    void ResetStats();
    float CalculateActionSpeed() const { return actionSpeed; }
    void AddMoney();
    void RemoveMoney();

    // ---- Zone actions ------------------------------------------------------------------
    void PerformAction();
    void PickUp();
    void Drop();
    void AutoDrop();
    void PerformPickUpAction();
    void TimerCompleted();
    void ResetTimer() { _actionTimer = actionSpeed; }
    // Makes `zone` the one the actions address, its type choosing the action. Entering a zone's
    // trigger does not call this; content or code that wants timed zone actions does.
    void SetActiveZone(ZoneBase* zone);

    ZoneBase* ActiveZone() const { return _activeZone.Get(); }
    PlayerActionType ActionType() const { return actionType; }
    bool InZone() const { return _inZone; }

    // ---- Callbacks ---------------------------------------------------------------------
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;
    void OnContactExit(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<Player>& t);

private:
    int CalculateCapacity() const;
    bool IsBody(const engine::Collider& own) const;
    void OnItemAdded(Transportable* item);
    void OnItemTaken(Transportable* item);
    void PickUpFrom(IItemExtractor& extractor);
    void ReceiveInto(IItemReceiver& receiver);

    float actionSpeed = 1.f;
    PlayerActionType actionType = PlayerActionType::None;
    engine::Ref<TransportableStorage> _storage;
    engine::Ref<GameManager> _gameManager;
    engine::Ref<LevelManager> _levelManager;
    engine::Ref<StatManager> _statManager;
    Ostravine::GameName::ItemDatabase* _itemDatabase = nullptr;
    engine::Ref<ZoneBase> _activeZone;
    float _actionTimer = 1.f;
    bool _inZone = false;
    bool _stackHandlers = false;  // the money handlers are on the stack
};
