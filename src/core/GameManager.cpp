/*
 * Keeps the money balance in step with the items that stand for it, answers questions about
 * unlockables by id, and announces the end of a battle once the registered zones report clear.
 * Construct supplies the save system and the stats, other references come through Describe, and
 * each is tested before use so that a missing one gives a refusal, a default or no action. Start
 * listens to the pile and RegisterSpawnZone to its zone, both undone in OnDestroy, while haptic
 * listening follows activation. Pile counts are written to the save system; the balance itself is
 * not.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <exception>

#include "characters/Base.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "framework/save/ISaveSystem.h"
#include "native/HapticManager.h"
#include "progression/StatManager.h"
#include "unlockables/UnlockableBase.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

// Both pointers are null until this runs, which is why the methods that use them test them first.
void GameManager::Construct(ISaveSystem& saveSystem, StatManager& statManager) {
    _saveSystem = &saveSystem;
    _statManager = &statManager;
}

int GameManager::MaxCarry() const {
    // The 1 serves both as the fallback passed to the store and as the answer when there is no
    // store.
    return _saveSystem ? _saveSystem->GetValue<int>(MAX_CARRY, 1) : 1;
}

void GameManager::SetMaxCarry(int maxCarry) {
    if (_saveSystem) {
        _saveSystem->SetValue(MAX_CARRY, maxCarry, SaveMode::Force);
    }
}

// ---- Money -------------------------------------------------------------------------

void GameManager::AddMoney(int amount) {
    _money += amount;
    OnMoneyChanged.Raise(_money);
    // Listeners have already seen the new balance by now, so the count written is the pile as they
    // left it, or 0 without a pile.
    ISpendableStack* pile = _bloodOrb ? _bloodOrb->Storage() : nullptr;
    SaveBloodOrbPile(pile ? pile->Count() : 0);
}

bool GameManager::SinkMoney(int amount) {
    // A negative amount would pay the player for spending.
    if (amount < 0 || _money < amount) {
        return false;
    }
    _money = std::max(0, _money - amount);
    OnMoneyChanged.Raise(_money);
    return true;
}

bool GameManager::RemoveMoney(int amount) {
    // The balance goes first because it can refuse; items are destroyed only for a payment that
    // was accepted. Listeners of OnMoneyChanged therefore run while the paid items still exist.
    if (!SinkMoney(amount)) {
        return false;
    }
    DestroyPaidItems(amount);
    return true;
}

int GameManager::ReturnTotalOrbs() const {
    return (_bloodOrb ? _bloodOrb->CurrentCapacity() : 0) + VampireItemCount();
}

bool GameManager::HasEnoughResources(int amount) const {
    return VampireItemCount() >= amount;
}

bool GameManager::RemoveResources(int amount) {
    // The sign is tested separately because HasEnoughResources accepts negative amounts: an empty
    // stack gives 0 >= -1. Unlike RemoveMoney, this leaves the balance and the pile alone.
    if (amount < 0 || !HasEnoughResources(amount)) {
        return false;
    }
    DisposeFrom(_vampireStorage.Get(), amount);
    return true;
}

bool GameManager::TryUpgrade(const std::string& id) {
    StatManager* stats = _statManager.Get();
    // A cost equal to the balance passes this test. The order matters, as the null test must come
    // before the two calls on stats.
    if (!stats || !stats->CanUpgradeStat(id) || stats->GetUpgradeCost(id) > _money) {
        return false;
    }
    return stats->UpgradeStat(id);
}

void GameManager::DestroyPaidItems(int amount) {
    ISpendableStack* pile = _bloodOrb ? _bloodOrb->Storage() : nullptr;
    // The pile gives what it can and the vampire's stack covers the remainder: paying 7 with 4 on
    // the pile takes 4 there and 3 from the vampire. Without a pile the whole amount falls to the
    // vampire.
    const int fromPile = pile ? std::min(amount, pile->Count()) : 0;
    DisposeFrom(pile, fromPile);
    DisposeFrom(_vampireStorage.Get(), amount - fromPile);
}

void GameManager::DisposeFrom(ISpendableStack* stack, int count) {
    if (!stack) {
        return;
    }
    // A count of 0 makes no pass, so callers can hand over an empty share without testing it.
    for (int i = 0; i < count; ++i) {
        stack->Dispose();
    }
}

int GameManager::VampireItemCount() const {
    return _vampireStorage ? _vampireStorage->Count() : 0;
}

// ---- The blood-orb pile ------------------------------------------------------------

void GameManager::SaveBloodOrbPile(int count) {
    if (_saveSystem) {
        _saveSystem->SetValue(BLOOD_ORB_STORAGE, count, SaveMode::Force);
    }
}

// The key follows every change of the pile, not only earnings. It is a record of the pile and is not
// read back: the pile restores itself, items with their money, and a second restore here would double
// it at every start.
void GameManager::OnPileCountChanged(int count) {
    SaveBloodOrbPile(count);
}

// ---- Unlockables -------------------------------------------------------------------

UnlockableBase* GameManager::FindUnlockable(const std::string& id) const {
    // The first match wins when several share an id, and entries whose object is unset or gone are
    // skipped.
    for (const engine::Ref<UnlockableBase>& unlockable : _unlockableItems) {
        if (unlockable && unlockable->UnlockableId == id) {
            return unlockable.Get();
        }
    }
    return nullptr;
}

int GameManager::GetUnlockCost(const std::string& id) const {
    const UnlockableBase* unlockable = FindUnlockable(id);
    // A caller comparing this with the balance must rule out -1 first, since it would pass as
    // affordable.
    return unlockable ? unlockable->UnlockRequirements().money : -1;
}

void GameManager::CheckUnlock(const std::string& id) {
    // A copy: opening one may change what the scene holds.
    const std::vector<engine::Ref<UnlockableBase>> listed = _unlockableItems;
    for (const engine::Ref<UnlockableBase>& unlockable : listed) {
        // No stop at the first match, so duplicates of an id are all opened. The reference is
        // tested on each pass because an earlier Unlock may have destroyed a later entry.
        if (unlockable && unlockable->UnlockableId == id) {
            unlockable->Unlock();
        }
    }
}

bool GameManager::IsUnlocked(const std::string& id) const {
    const UnlockableBase* unlockable = FindUnlockable(id);
    return unlockable && unlockable->CurrentState() == UnlockableState::Unlocked;
}

bool GameManager::IsAvailable(const std::string& id) const {
    UnlockableBase* unlockable = FindUnlockable(id);
    return unlockable && unlockable->ShouldBeVisible();
}

// ---- Spawn zones -------------------------------------------------------------------

void GameManager::RegisterSpawnZone(IClearableZone& zone) {
    // A second registration would subscribe twice and count the zone twice in the battle check.
    if (IsRegistered(zone)) {
        return;
    }
    zone.OnZoneCleared().Subscribe(this, &GameManager::BattleStateListener);
    _spawnZone.emplace_back(&zone);
}

void GameManager::RemoveSpawnZone(IClearableZone& zone) {
    const auto found = std::find(_spawnZone.begin(), _spawnZone.end(), &zone);
    if (found == _spawnZone.end()) {
        return;
    }
    // Unsubscribing goes with leaving the list, so a removed zone can no longer trigger the check.
    // Removal does not run the check itself.
    zone.OnZoneCleared().Unsubscribe(this, &GameManager::BattleStateListener);
    _spawnZone.erase(found);
}

bool GameManager::IsRegistered(const IClearableZone& zone) const {
    return std::any_of(_spawnZone.begin(), _spawnZone.end(),
                       [&](const engine::Ref<IClearableZone>& each) { return each.Get() == &zone; });
}

void GameManager::BattleStateListener() {
    // A zone destroyed without leaving the list is no longer a zone of this battle.
    std::erase_if(_spawnZone, [](const engine::Ref<IClearableZone>& zone) { return !zone; });
    // The loop below dereferences entries without a test and relies on the purge just done.
    int clear = 0;
    for (auto zone = _spawnZone.rbegin(); zone != _spawnZone.rend(); ++zone) {
        clear += (*zone)->IsZoneClear() ? 1 : 0;
    }
    const int zones = static_cast<int>(_spawnZone.size());
    // With three zones and two clear, 2 < 3 holds and the log shows "3/2", total first. At 3 of 3
    // the event is raised.
    if (clear < zones) {
        engine::Log("<color=red> cant send </color>" + std::to_string(zones) + "/" + std::to_string(clear));
        return;
    }
    engine::Log("<color=red> Sending battleOveraction </color>");
    GameplayEvents::SendBattleOverAction();
}

// ---- Haptics -----------------------------------------------------------------------

void GameManager::PlayHaptic(HapticImpactType type) {
    if (!_hapticManager) {
        return;
    }
    // This runs inside a synchronous raise, so an escaping exception would reach whoever asked for
    // the haptic. Failures derived from std::exception end here as a log entry.
    try {
        _hapticManager->HapticImpact(type);
    } catch (const std::exception& failure) {
        engine::LogError(std::string("<color=red> ERROR </color>") + failure.what());
    }
}

// ---- Callbacks ---------------------------------------------------------------------

void GameManager::OnActivate() {
    // The event list is static and outlives this component, so OnDeactivate has to take the entry
    // out again.
    GameplayEvents::HapticAction.Subscribe(this, &GameManager::PlayHaptic);
}

void GameManager::OnDeactivate() {
    GameplayEvents::HapticAction.Unsubscribe(this, &GameManager::PlayHaptic);
}

void GameManager::Start() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    if (_bloodOrb) {
        // The lambda captures this, and the returned handle is what OnDestroy uses to remove it.
        _pileSubscription =
            _bloodOrb->StorageCountChanged().Subscribe([this](int count) { OnPileCountChanged(count); });
    }
}

void GameManager::OnDestroy() {
    // Zones can outlive this manager and would keep calling it, so each surviving one is
    // unsubscribed before the list is emptied.
    for (const engine::Ref<IClearableZone>& zone : _spawnZone) {
        if (zone) {
            zone->OnZoneCleared().Unsubscribe(this, &GameManager::BattleStateListener);
        }
    }
    _spawnZone.clear();
    if (_bloodOrb) {
        _bloodOrb->StorageCountChanged().Unsubscribe(_pileSubscription);
    }
}

void GameManager::Describe(engine::TypeInfo<GameManager>& t) {
    // _spawnZone is absent because zones add themselves at run time through RegisterSpawnZone. The
    // save system and stats arrive through Construct instead of as fields.
    t.Field("_unlockableItems", &GameManager::_unlockableItems)
        .Field("_baseCamp", &GameManager::_baseCamp)
        .Field("_vampireStorage", &GameManager::_vampireStorage)
        .Field("_bloodOrb", &GameManager::_bloodOrb)
        .Injected("_hapticManager", &GameManager::_hapticManager)
        .Inject(&GameManager::Construct);
}
