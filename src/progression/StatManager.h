#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "progression/StatDataBase.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
class GameManager;

// What a consumer gets of a stat: it computes its own number from this and asks again on change.
struct SimpleStat {
    std::int32_t Tier = 0;
    float BaseValue = 0.f;
    float BonusValue = 0.f;
};

// The tier each stat has reached, the sale of the next tier and the saved tier map. Consumers never
// keep a stat's value between changes; they re-read it on `OnStatsChanged`.
class StatManager : public engine::Component {
public:
    static constexpr const char* STAT_TIERS = "statTiers";
    // What the next tier of a stat at its top tier is priced at, for the one consumer (the bat
    // price) that shows a price even when nothing is left to buy.
    static constexpr int kTopTierCost = 80;

    engine::Event<> OnStatsChanged;  // after every purchase and every reset

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem, GameManager& gameManager,
                   const StatDataBase& statDatabase);

    // ---- Reading -------------------------------------------------------------------
    const Stat* GetStat(const std::string& statId) const;  // null when the database lacks it
    bool IfStatExits(const std::string& statId) const;
    int GetStatTier(const std::string& statId) const;           // 0 when never bought
    SimpleStat GetSimpleStat(const std::string& statId) const;  // the id must exist
    bool CanUpgradeStat(const std::string& statId) const;
    int GetUpgradeCost(const std::string& statId) const;  // -1 at the top tier or for an unknown id
    int GetCostOfStat(const std::string& statId) const;   // kTopTierCost at the top tier
    float DebugStat(const std::string& statId) const;     // what the next purchase would add; 0 at the top
    const std::map<std::string, std::int32_t>& StatTiers() const { return statTiers; }

    // ---- Changing ------------------------------------------------------------------
    bool UpgradeStat(const std::string& statId);  // pays through the game manager
    bool ResetStat(const std::string& statId);

    static void Describe(engine::TypeInfo<StatManager>& t);

private:
    const Stat* RequireStat(const std::string& statId, const char* operation) const;
    const UpgradeTier* NextTier(const Stat& stat, const std::string& statId) const;  // null at the top
    float GetStatBonus(const std::string& statId) const;
    void SaveTiers();

    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    engine::Ref<GameManager> _gameManager;  // a scene service; may go first when the scene ends
    const StatDataBase* _statDatabase = nullptr;
    std::map<std::string, std::int32_t> statTiers;  // ids the database does not know are kept as they are
};
