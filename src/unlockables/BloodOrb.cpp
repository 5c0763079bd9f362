/*
 * Turns blood drops into money plus stacked items, and keeps the label, the saved count and the
 * transfer trigger in step with them. OnBloodDropped is the entry for drops: it checks the room,
 * adds the money and puts an item in the pick-up zone. The stack then reports its new count to
 * OnStackCountChanged, which updates _currentCapacity, the value the next room check reads. Money
 * changes take a separate path to UpdateColliderState. Start settles the room first and replays
 * the saved pile last, through the same add routine.
 */
#include "unlockables/BloodOrb.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "framework/save/ISaveSystem.h"
#include "items/CountedZones.h"
#include "items/TransferTrigger.h"
#include "items/TransportableStorage.h"
#include "player/Vampire.h"
#include "progression/StatManager.h"
#include "unlockables/SavedCount.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

void BloodOrb::Construct(GameManager& gameManager, StatManager& statManager, ISaveSystem& saveSystem) {
    _gameManager = &gameManager;
    _statManager = &statManager;
    _saveSystem = &saveSystem;
    // If injection comes after activation, OnActivate found no manager and could not subscribe, so
    // it is done here. If it comes before, OnActivate does it.
    if (IsActiveAndEnabled()) {
        ListenToMoney(true);
    }
}

// ---- The pile ----------------------------------------------------------------------

ISpendableStack* BloodOrb::Storage() {
    return _transportableStorage.Get();
}

engine::Event<int>& BloodOrb::StorageCountChanged() {
    TransportableStorage* stack = _transportableStorage.Get();
    // A caller can subscribe without a null check, since an orb without a stack hands out its own
    // event.
    return stack ? stack->OnCapacityChangedAction : _noStack;
}

bool BloodOrb::IsCapacityFull() const {
    const GameManager* manager = _gameManager.Get();
    return manager && _maxCapacity < manager->Money();
}

// Halves round to the even neighbour: a base of 20 gives 22 with a bonus of 2.5, and 24 with a
// bonus of 3.5.
int BloodOrb::CalculateCapacity() const {
    const StatManager* stats = _statManager.Get();
    if (!stats || !stats->IfStatExits(BLOOD_CAPACITY)) {
        engine::Log(STAT_NOT_FOUND);
        return _maxCapacity;
    }
    const SimpleStat stat = stats->GetSimpleStat(BLOOD_CAPACITY);
    return engine::RoundHalfToEven(stat.BaseValue + stat.BonusValue);
}

void BloodOrb::SpawnResource() {
    if (PickUpZoneStorage* zone = _pickupZoneStorage.Get()) {
        zone->AddItem();
    }
}

// Money and item go together or not at all: the balance is the blood that exists.
void BloodOrb::OnBloodDropped() {
    GameManager* manager = _gameManager.Get();
    PickUpZoneStorage* zone = _pickupZoneStorage.Get();
    // All three conditions are checked before anything is added, so a refused drop changes neither
    // money nor pile. With 20 of 20 items stacked, the next drop is ignored.
    if (_currentCapacity >= _maxCapacity || !manager || !zone) {
        return;
    }
    manager->AddMoney(_amount);
    zone->AddItem();
}

void BloodOrb::OnStackCountChanged(int count) {
    // The count is the stack's new total, not a difference, so items added and items taken away
    // are handled alike. No other code here changes _currentCapacity.
    _currentCapacity = count;
    ShowCount();
    if (_saveSystem) {
        _saveSystem->SetValue(Total_BLOOD_ORB, count, SaveMode::Normal);
    }
}

void BloodOrb::UpdateColliderState(int money) {
    try {
        if (TransferTrigger* trigger = _transferTrigger.Get()) {
            trigger->SetEnabled(money > 0);
        }
    } catch (const std::exception& failure) {
        engine::LogError(std::string("</color> ERROR </color>") + failure.what());
    }
}

void BloodOrb::ListenToMoney(bool listen) {
    GameManager* manager = _gameManager.Get();
    // Construct and OnActivate may both ask to listen, and the flag keeps that to one
    // subscription. Without a manager the flag stays unchanged, so a later call can still
    // subscribe.
    if (!manager || listen == _listensToMoney) {
        return;
    }
    if (listen) {
        manager->OnMoneyChanged.Subscribe(this, &BloodOrb::UpdateColliderState);
    } else {
        manager->OnMoneyChanged.Unsubscribe(this, &BloodOrb::UpdateColliderState);
    }
    _listensToMoney = listen;
}

void BloodOrb::ShowCount() {
    if (engine::Text* text = _capacityText.Get()) {
        text->SetText(std::to_string(_currentCapacity) + "/" + std::to_string(_maxCapacity));
    }
}

std::string BloodOrb::Where() const {
    return "BloodOrb on node '" + GetNode().Path() + "' of scene '" + GetNode().GetScene().Name() + "'";
}

// A stack that holds fewer items than the orb accepts would refuse drops the orb has already paid
// for; the orb then takes no more than its stack holds.
void BloodOrb::CheckStackRoom() {
    const TransportableStorage* stack = _transportableStorage.Get();
    if (!stack) {
        engine::LogError(Where() + ": _transportableStorage is not set; the orb keeps no blood");
        // With no room, 0 >= 0 holds from the start and OnBloodDropped refuses each drop, so no
        // money is added for items that have nowhere to go.
        _maxCapacity = 0;
        return;
    }
    const int room = stack->MaxCapacity();
    // A negative room leaves _maxCapacity alone. A room of 12 against a _maxCapacity of 20 lowers
    // it to 12, so the thirteenth drop is refused before its money is added.
    if (room >= 0 && room < _maxCapacity) {
        engine::LogWarning(Where() + ": _transportableStorage holds at most " + std::to_string(room) +
                           " items, fewer than _maxCapacity " + std::to_string(_maxCapacity) +
                           "; the orb takes no more than " + std::to_string(room));
        _maxCapacity = room;
    }
    if (!_pickupZoneStorage) {
        engine::LogError(Where() + ": _pickupZoneStorage is not set; drops add nothing");
    }
}

// The one restore of the pile: through the add routine, so each item comes back with its money.
void BloodOrb::RestorePile() {
    if (!_saveSystem) {
        return;
    }
    // The total is read once, before the loop, because the stack's reports write to this same key
    // while items return: after the first of 7 items the saved count is 1, and it climbs back to
    // 7. The upper limit is held at 0 or more so that it never falls below the lower one.
    _totalOrbs = SavedCount{Total_BLOOD_ORB, 0, 0, std::max(0, _maxCapacity), SaveMode::Normal}.Read(
        *_saveSystem, Where());
    for (int i = 0; i < _totalOrbs; ++i) {
        OnBloodDropped();
    }
}

// ---- Callbacks ---------------------------------------------------------------------

// Money is heard again on every activation, and the balance it missed while inactive is applied at
// once: otherwise a trigger switched off before would stay off for good.
void BloodOrb::OnActivate() {
    GameplayEvents::BloodCDroppedEvent.Subscribe(this, &BloodOrb::OnBloodDropped);
    if (GameManager* manager = _gameManager.Get()) {
        ListenToMoney(true);
        UpdateColliderState(manager->Money());
    }
}

void BloodOrb::OnDeactivate() {
    // Drops announced while the orb is inactive are not counted. The stack subscription stays
    // until OnDestroy, so the count still follows the stack meanwhile.
    GameplayEvents::BloodCDroppedEvent.Unsubscribe(this, &BloodOrb::OnBloodDropped);
    ListenToMoney(false);
}

void BloodOrb::Start() {
    // The order matters. The room must be final before RestorePile uses it as its limit, and the
    // stack must be listened to before items return, or _currentCapacity would stay 0 during the
    // restore.
    CheckStackRoom();
    if (TransportableStorage* stack = _transportableStorage.Get()) {
        stack->OnCapacityChangedAction.Subscribe(this, &BloodOrb::OnStackCountChanged);
        _listensToStack = true;
    }
    if (GameManager* manager = _gameManager.Get()) {
        UpdateColliderState(manager->Money());
    }
    // Shown before the restore, so the label is filled even when no item comes back to trigger an
    // update.
    ShowCount();
    RestorePile();
}

// A development aid on devices with a keyboard: releasing P drops one blood, once per frame however
// many physics steps the frame runs.
void BloodOrb::FixedUpdate() {
    if (engine::Input::GetKeyUp(engine::KeyCode::P) && engine::Time::FrameCount() != _lastKeyFrame) {
        _lastKeyFrame = engine::Time::FrameCount();
        OnBloodDropped();
    }
}

void BloodOrb::OnDestroy() {
    TransportableStorage* stack = _transportableStorage.Get();
    // The flag is false if Start never ran or found no stack, and then there is nothing to leave.
    if (stack && _listensToStack) {
        stack->OnCapacityChangedAction.Unsubscribe(this, &BloodOrb::OnStackCountChanged);
    }
    ListenToMoney(false);
}

void BloodOrb::Describe(engine::TypeInfo<BloodOrb>& t) {
    t.Field("_amount", &BloodOrb::_amount)
        .Field("_maxCapacity", &BloodOrb::_maxCapacity)
        .Field("_pickupZoneStorage", &BloodOrb::_pickupZoneStorage)
        .Field("_waitTime", &BloodOrb::_waitTime)
        .Field("_minDistance", &BloodOrb::_minDistance)
        .Field("_transferTrigger", &BloodOrb::_transferTrigger)
        .Field("_transferTriggerCollider", &BloodOrb::_transferTriggerCollider)
        .Field("_transportableStorage", &BloodOrb::_transportableStorage)
        .Field("_capacityText", &BloodOrb::_capacityText)
        .Field("_vampire", &BloodOrb::_vampire)
        .Operation("SpawnResource", &BloodOrb::SpawnResource)
        .Inject(&BloodOrb::Construct);
}
