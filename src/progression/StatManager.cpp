/*
 * Tracks how many tiers of each stat are bought, prices and sells the next one, and saves the
 * result. Tiers live in a map keyed by stat id, while costs and values come from the stat
 * database; reads combine the two on each call, so no computed value is stored. Construct must run
 * first, as it supplies the database, the money source and the saved map. Purchases and resets
 * change the map, save it and then raise OnStatsChanged.
 */
#include "progression/StatManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "framework/save/ISaveSystem.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

void StatManager::Construct(ISaveSystem& saveSystem, GameManager& gameManager,
                            const StatDataBase& statDatabase) {
    _saveSystem = &saveSystem;
    _gameManager = &gameManager;
    _statDatabase = &statDatabase;
    // With nothing saved yet the map starts empty, so every stat reads as tier 0.
    statTiers = _saveSystem->GetValue<std::map<std::string, std::int32_t>>(STAT_TIERS, {});
}

const Stat* StatManager::GetStat(const std::string& statId) const {
    return _statDatabase ? _statDatabase->GetStat(statId) : nullptr;
}

bool StatManager::IfStatExits(const std::string& statId) const {
    return GetStat(statId) != nullptr;
}

int StatManager::GetStatTier(const std::string& statId) const {
    const auto found = statTiers.find(statId);
    // A tampered negative tier would index before the first entry; it reads as nothing bought.
    return found == statTiers.end() ? 0 : std::max(0, found->second);
}

SimpleStat StatManager::GetSimpleStat(const std::string& statId) const {
    const Stat* stat = RequireStat(statId, "GetSimpleStat");
    if (!stat) {
        return {};
    }
    // The tier is passed on uncapped while the bonus is capped: a saved tier 7 on a stat with 5
    // entries gives Tier 7 and the sum of 5.
    return {GetStatTier(statId), stat->BaseValue, GetStatBonus(statId)};
}

bool StatManager::CanUpgradeStat(const std::string& statId) const {
    const Stat* stat = GetStat(statId);
    return stat && NextTier(*stat, statId) != nullptr;
}

int StatManager::GetUpgradeCost(const std::string& statId) const {
    const Stat* stat = GetStat(statId);
    const UpgradeTier* next = stat ? NextTier(*stat, statId) : nullptr;
    return next ? next->cost : -1;
}

int StatManager::GetCostOfStat(const std::string& statId) const {
    const Stat* stat = RequireStat(statId, "GetCostOfStat");
    if (!stat) {
        return -1;
    }
    const UpgradeTier* next = NextTier(*stat, statId);
    // Unlike GetUpgradeCost, a maxed stat is priced at 80 here, so -1 means only an unknown id.
    return next ? next->cost : kTopTierCost;
}

float StatManager::DebugStat(const std::string& statId) const {
    const Stat* stat = RequireStat(statId, "DebugStat");
    const UpgradeTier* next = stat ? NextTier(*stat, statId) : nullptr;
    return next ? next->value : 0.f;
}

bool StatManager::UpgradeStat(const std::string& statId) {
    const Stat* stat = RequireStat(statId, "UpgradeStat");
    const UpgradeTier* next = stat ? NextTier(*stat, statId) : nullptr;
    GameManager* manager = _gameManager.Get();
    // The payment comes last in the test, so an unknown or maxed stat never costs money.
    if (!next || !manager || !manager->RemoveMoney(next->cost)) {
        return false;
    }
    // Counts from the clamped tier, so a stored -3 becomes 1.
    statTiers[statId] = GetStatTier(statId) + 1;
    SaveTiers();
    // Raised after the map is updated, so listeners that re-read get the new tier.
    OnStatsChanged.Raise();
    engine::Log("<color = yellow> update stat </color>" + statId);
    return true;
}

bool StatManager::ResetStat(const std::string& statId) {
    // Works for ids the database lacks too, adding an entry at 0.
    statTiers[statId] = 0;
    SaveTiers();
    OnStatsChanged.Raise();
    return true;
}

const Stat* StatManager::RequireStat(const std::string& statId, const char* operation) const {
    const Stat* stat = GetStat(statId);
    if (!stat) {
        engine::LogError(std::string("StatManager.") + operation + ": the stat database has no stat \"" +
                         statId + "\"");
    }
    return stat;
}

const UpgradeTier* StatManager::NextTier(const Stat& stat, const std::string& statId) const {
    const int tier = GetStatTier(statId);
    // The tier count doubles as the index of the next entry: tier 2 of 5 gives entry 2, the third
    // purchase, and tier 5 gives null.
    return tier < stat.TierCount() ? &stat.UpgradeTiers[static_cast<std::size_t>(tier)] : nullptr;
}

float StatManager::GetStatBonus(const std::string& statId) const {
    const Stat* stat = GetStat(statId);
    return stat ? stat->UpgradeBonusValue(GetStatTier(statId)) : 0.f;
}

void StatManager::SaveTiers() {
    if (_saveSystem) {
        _saveSystem->SetValue(STAT_TIERS, statTiers, SaveMode::Force);
    }
}

void StatManager::Describe(engine::TypeInfo<StatManager>& t) {
    t.Inject(&StatManager::Construct).Registry();
}
