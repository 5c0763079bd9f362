#pragma once

#include <string>
#include <vector>

#include "core/IBloodOrbPile.h"
#include "core/IClearableZone.h"
#include "core/ISpendableStack.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "native/HapticImpactType.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace Ostravine::Native {
class HapticManager;
}
namespace engine {
class Node;
}
class Base;
class StatManager;
class UnlockableBase;

// The player's money, the payment of unlocks and upgrades, the registry of enemy spawn zones with the
// battle-over check, and the forwarding of haptic requests to the device. One per game scene.
//
// Money is a count of blood units that also exist as physical items (on the blood-orb pile and on the
// vampire's back), so spending it destroys that many items: the pile's first, then the vampire's.
class GameManager : public engine::LogicComponent {
public:
    static constexpr const char* BLOOD_ORB_STORAGE = "Blood_orb_storage;";  // the semicolon is part of it
    static constexpr const char* MAX_CARRY = "MAX_CARRY";
    static constexpr int kTargetFrameRate = 60;

    engine::Event<int> OnMoneyChanged;  // the new balance, after every change by Add/Sink/RemoveMoney

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem, StatManager& statManager);

    // ---- Properties ----------------------------------------------------------------
    const std::vector<engine::Ref<IClearableZone>>& SpawnZones() const { return _spawnZone; }
    ::Base* Base() const { return _baseCamp.Get(); }  // the bat base
    int Money() const { return _money; }
    void SetMoney(int money) { _money = money; }  // raises nothing
    int MaxCarry() const;                         // read from the store on every call
    void SetMaxCarry(int maxCarry);
    Ostravine::Lite::Utils::ISaveSystem* SaveSystem() const { return _saveSystem; }

    // ---- Money ---------------------------------------------------------------------
    void AddMoney(int amount);
    bool SinkMoney(int amount);    // the balance only
    bool RemoveMoney(int amount);  // the balance and as many physical items
    bool HasEnoughMoney(int amount) const { return _money >= amount; }
    int ReturnTotalOrbs() const;
    bool HasEnoughResources(int amount) const;
    bool RemoveResources(int amount);  // from the vampire's stack; nothing when it holds too few
    bool TryUpgrade(const std::string& id);

    // ---- Unlockables (by id, over the listed ones) -----------------------------------
    int GetUnlockCost(const std::string& id) const;  // -1 when none has the id
    void CheckUnlock(const std::string& id);         // asks every one with the id to open
    bool IsUnlocked(const std::string& id) const;
    bool IsAvailable(const std::string& id) const;

    // ---- Spawn zones ---------------------------------------------------------------
    void RegisterSpawnZone(IClearableZone& zone);
    void RemoveSpawnZone(IClearableZone& zone);
    void BattleStateListener();

    // ---- Haptics -------------------------------------------------------------------
    void PlayHaptic(HapticImpactType type);

    // ---- Callbacks -----------------------------------------------------------------
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<GameManager>& t);

private:
    void SaveBloodOrbPile(int count);
    void OnPileCountChanged(int count);
    void DestroyPaidItems(int amount);
    static void DisposeFrom(ISpendableStack* stack, int count);
    int VampireItemCount() const;
    bool IsRegistered(const IClearableZone& zone) const;
    UnlockableBase* FindUnlockable(const std::string& id) const;

    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    engine::Ref<StatManager> _statManager;
    std::vector<engine::Ref<UnlockableBase>> _unlockableItems;
    std::vector<engine::Ref<IClearableZone>> _spawnZone;
    engine::Ref<::Base> _baseCamp;
    engine::Ref<ISpendableStack> _vampireStorage;
    engine::Ref<IBloodOrbPile> _bloodOrb;
    Ostravine::Native::HapticManager* _hapticManager =
        nullptr;  // injected; the scene's, dies after its nodes
    engine::EventHandle _pileSubscription;
    int _money = 0;
};
