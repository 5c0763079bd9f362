/*
 * Keeps a count of carried items of one type and moves items between that count and the active
 * zone on a timer. Contacts of the body decide whether the player is in a zone, SetActiveZone
 * decides which action applies, and Update counts down to PerformAction. Zones answer through
 * callbacks, and the count changes when they report success. Separately, the stack in _storage
 * raises events that become money and collected announcements. Construct must come first, as it
 * supplies the managers and the capacity.
 */
#include "player/Player.h"

#include <exception>
#include <string>

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "items/Collectable.h"
#include "items/IItemExtractor.h"
#include "items/IItemReceiver.h"
#include "items/ItemDatabase.h"
#include "progression/StatManager.h"
#include "unlockables/LevelManager.h"

// The stat manager is stored before CalculateCapacity reads it. The count starts at zero, so
// setting the item type here cannot relabel items already carried.
void Player::Construct(GameManager& gameManager, LevelManager& levelManager,
                       Ostravine::GameName::ItemDatabase& itemDatabase, StatManager& statManager) {
    _gameManager = &gameManager;
    _levelManager = &levelManager;
    _itemDatabase = &itemDatabase;
    _statManager = &statManager;
    statManager.OnStatsChanged.Subscribe(this, &Player::UpdateStats);
    _currentCapacity = 0;
    SetItemType(_defaultItemType);
    _maxCapacity = CalculateCapacity();
}

// ---- Counted storage -------------------------------------------------------------------

bool Player::AddItem() {
    // Tests with >= because a falling stat can leave the count above the limit. Carrying 5 when
    // the limit drops to 3 discards nothing, but additions are refused until the count is down to
    // 2.
    if (_currentCapacity >= _maxCapacity) {
        return false;
    }
    ++_currentCapacity;
    _onStorageChanged.Raise(StorageChangeType::ItemAdded);
    GameplayEvents::SendItemCollectedEvent();
    return true;
}

bool Player::RemoveItem() {
    if (_currentCapacity <= 0) {
        return false;
    }
    // The count changes before the events go out, so listeners that read it see the new value.
    --_currentCapacity;
    _onStorageChanged.Raise(StorageChangeType::ItemRemoved);
    GameplayEvents::SendItemDroppedEvent();
    // Room is announced when the count is really below the limit: going from 5 to 3 with a limit
    // of 3 raises nothing, and the removal that reaches 2 does.
    if (_currentCapacity < _maxCapacity) {
        OnMaxCapacityHit.Raise(false);
    }
    return true;
}

// ---- Stats and money -------------------------------------------------------------------

int Player::CalculateCapacity() const {
    const StatManager* stats = _statManager.Get();
    if (!stats || !stats->IfStatExits(PLAYER_CAPACITY)) {
        // Without the stat the current limit stands, so a value set through Describe's field
        // survives Construct.
        return _maxCapacity;
    }
    const SimpleStat stat = stats->GetSimpleStat(PLAYER_CAPACITY);
    return engine::RoundHalfToEven(stat.BaseValue + stat.BonusValue);
}

void Player::UpdateStats() {
    _maxCapacity = CalculateCapacity();
}

void Player::ResetStats() {
    if (StatManager* stats = _statManager.Get()) {
        stats->ResetStat(PLAYER_CAPACITY);
    }
}

void Player::AddMoney() {
    if (GameManager* manager = _gameManager.Get()) {
        manager->AddMoney(1);
    }
}

void Player::RemoveMoney() {
    engine::Log("Sink money");
    if (GameManager* manager = _gameManager.Get()) {
        manager->SinkMoney(1);
    }
}

// ---- Zone actions ----------------------------------------------------------------------

void Player::SetActiveZone(ZoneBase* zone) {
    // Leaves _inZone and the timer alone: choosing a zone here does not start timed actions until
    // a body contact has marked the player as inside one.
    _activeZone = zone;
    if (!zone) {
        actionType = PlayerActionType::None;
        return;
    }
    switch (zone->zoneType) {
        case ZoneType::Pickup:
            actionType = PlayerActionType::Pickup;
            break;
        case ZoneType::Drop:
            actionType = PlayerActionType::Drop;
            break;
        case ZoneType::Auto:
            actionType = PlayerActionType::Auto;
            break;
        default:
            actionType = PlayerActionType::None;
            break;
    }
}

void Player::PerformAction() {
    switch (actionType) {
        case PlayerActionType::Pickup:
            PickUp();
            break;
        case PlayerActionType::Drop:
            Drop();
            break;
        case PlayerActionType::Auto:
            AutoDrop();
            break;
        case PlayerActionType::None:
            break;
    }
}

// Picks up at once in a pickup zone, without waiting for the timer or restarting it.
void Player::PerformPickUpAction() {
    if (actionType == PlayerActionType::Pickup) {
        PickUp();
    }
}

void Player::TimerCompleted() {
    // Restarts from the full interval, so the overshoot is not carried over: a timer that ended at
    // -0.01 goes back to 1.0, not 0.99, and a long frame performs one action rather than several.
    PerformAction();
    ResetTimer();
}

void Player::PickUp() {
    if (_currentCapacity >= _maxCapacity) {
        OnMaxCapacityHit.Raise(true);
        return;
    }
    OnMaxCapacityHit.Raise(false);
    ZoneBase* zone = _activeZone.Get();
    // A dynamic_cast of a null pointer gives null, so having no zone and having a zone that cannot
    // give items end in the same branch.
    auto* extractor = dynamic_cast<IItemExtractor*>(zone);
    if (!extractor) {
        engine::Log(std::string("receiver not found") + (zone ? zone->GetNode().Name() : std::string()));
        return;
    }
    // A standard exception thrown by the zone ends here as a log line, so TimerCompleted still
    // gets to restart the timer.
    try {
        PickUpFrom(*extractor);
    } catch (const std::exception& error) {
        engine::LogError(std::string("<color=red> Error </color>") + error.what());
    }
}

void Player::PickUpFrom(IItemExtractor& extractor) {
    // One type describes the whole count, so it may change just while nothing is carried. An empty
    // player of type A at a zone of type B becomes B and passes the next check; with two A items
    // it stays A and is refused.
    if (_currentCapacity == 0 && extractor.AcceptedItemType() != GetItemType()) {
        ChangeItemType(extractor.AcceptedItemType());
    }
    // An item of another kind would be counted as one of ours: refuse it instead.
    if (extractor.AcceptedItemType() != GetItemType()) {
        engine::Log("<color=red> notValidItem; </color>");
        return;
    }
    // The count grows when the zone reports success, not when it is asked, and AddItem checks the
    // limit again at that moment. The callback holds a bare this, so it must not run after the
    // player is destroyed.
    extractor.ExtractItem([this](bool ok) {
        if (ok) {
            AddItem();
        } else {
            engine::Log("Not Succesfull");
        }
    });
}

void Player::Drop() {
    if (_currentCapacity <= 0) {
        return;
    }
    if (auto* receiver = dynamic_cast<IItemReceiver*>(_activeZone.Get())) {
        ReceiveInto(*receiver);
    }
}

// Only what is carried can be given: a drop with nothing carried would make an item from nothing.
void Player::AutoDrop() {
    Drop();
}

void Player::ReceiveInto(IItemReceiver& receiver) {
    // The item leaves the count after the receiver accepts it; a refusal leaves the count as it
    // was.
    receiver.ReceiveItem(GetItemType(), [this](bool ok) {
        if (ok && _currentCapacity > 0) {
            RemoveItem();
        }
    });
}

// ---- Callbacks -------------------------------------------------------------------------

void Player::OnActivate() {
    // These two subscriptions follow activation, while the money handlers set in Start last until
    // OnDestroy, so money keeps following the stack while this component is deactivated.
    if (TransportableStorage* stack = _storage.Get()) {
        stack->OnItemAdded.Subscribe(this, &Player::OnItemAdded);
        stack->OnItemTaken.Subscribe(this, &Player::OnItemTaken);
    }
}

void Player::OnDeactivate() {
    if (TransportableStorage* stack = _storage.Get()) {
        stack->OnItemAdded.Unsubscribe(this, &Player::OnItemAdded);
        stack->OnItemTaken.Unsubscribe(this, &Player::OnItemTaken);
    }
}

void Player::Start() {
    TransportableStorage* stack = _storage.Get();
    if (!stack) {
        return;
    }
    stack->ItemSinkAction.Subscribe(this, &Player::RemoveMoney);
    stack->ItemRecieveAction.Subscribe(this, &Player::AddMoney);
    _stackHandlers = true;
}

void Player::OnDestroy() {
    if (StatManager* stats = _statManager.Get()) {
        stats->OnStatsChanged.Unsubscribe(this, &Player::UpdateStats);
    }
    TransportableStorage* stack = _storage.Get();
    // The flag is false if Start did not run or found no stack, in which case there are no money
    // handlers to take off.
    if (stack && _stackHandlers) {
        stack->ItemSinkAction.Unsubscribe(this, &Player::RemoveMoney);
        stack->ItemRecieveAction.Unsubscribe(this, &Player::AddMoney);
    }
}

void Player::OnItemAdded(Transportable*) {
    GameplayEvents::SendItemCollectedEvent();
}

void Player::OnItemTaken(Transportable*) {}

void Player::Update() {
    if (!_inZone) {
        return;
    }
    if (actionType == PlayerActionType::None) {
        // Holding the timer at its full value makes the first action wait a whole interval once a
        // zone is set.
        ResetTimer();
        return;
    }
    // actionSpeed is an interval in seconds, not a rate: a larger value means slower actions, and
    // 0 means one per frame.
    _actionTimer -= engine::Time::DeltaTime();
    if (_actionTimer <= 0.f) {
        TimerCompleted();
    }
}

// The player stands in zones and picks things up with its body, the first solid collider on its node
// (the character controller in the game). A detection range or a second shape it carries touches the
// same things: heard too, they would collect from afar, enter a zone before the body does, and leave
// it once for every shape.
bool Player::IsBody(const engine::Collider& own) const {
    const engine::Node& node = GetNode();
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        const auto* collider = dynamic_cast<const engine::Collider*>(&node.ComponentAt(i));
        if (collider && !collider->IsTrigger()) {
            // The first solid collider settles the answer, so the order of components on the node
            // matters: a second solid shape placed after it is not the body.
            return collider == &own;
        }
    }
    return false;
}

void Player::OnContactEnter(engine::Collider& own, engine::Collider& other) {
    if (!IsBody(own)) {
        return;
    }
    engine::Node& node = other.GetNode();
    // A full back leaves the pickup where it lies: collected, its blood would have no place on the
    // stack and be lost.
    const TransportableStorage* stack = _storage.Get();
    // A missing stack does not block collecting; a full one does.
    if (auto* collectable = node.GetComponent<Collectable>();
        collectable && collectable->IsAutoCollectable() && !(stack && stack->IsFull())) {
        collectable->CollectItem();
    }
    if (other.CompareTag("Zone") && node.GetComponentInParent<ZoneBase>()) {
        _inZone = true;
    }
}

void Player::OnContactExit(engine::Collider& own, engine::Collider&) {
    if (!IsBody(own)) {
        return;
    }
    _activeZone.Reset();
    _inZone = false;
    actionType = PlayerActionType::None;
}

// The name "defaultItemType" has no underscore although its member does, so the strings cannot be
// derived from the member names.
void Player::Describe(engine::TypeInfo<Player>& t) {
    t.Field("actionSpeed", &Player::actionSpeed)
        .Field("defaultItemType", &Player::_defaultItemType)
        .Field("_storage", &Player::_storage)
        .Field("actionType", &Player::actionType)
        .Field("_maxCapacity", &Player::_maxCapacity)
        .Inject(&Player::Construct);
}
