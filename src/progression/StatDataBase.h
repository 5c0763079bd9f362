#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/TypeInfo.h"

// One purchasable step of a stat.
struct UpgradeTier {
    std::int32_t cost = 0;  ///< Money the tier costs.
    float value = 0.f;      ///< What the tier adds to the stat once bought.

    static void Describe(engine::TypeInfo<UpgradeTier>& t);
};

// A named number of the game that grows tier by tier.
struct Stat {
    std::string StatId;                     ///< Exact, case-sensitive key.
    float BaseValue = 1.f;                  ///< Value before any tier is bought.
    std::vector<UpgradeTier> UpgradeTiers;  ///< Entry 0 is the first purchase.

    // The sum of the increments of the first `currentTier` entries. A tier past the end of the list
    // (the list was shortened after the save) sums the whole list and reads no further.
    float UpgradeBonusValue(int currentTier) const;
    int TierCount() const { return static_cast<int>(UpgradeTiers.size()); }

    static void Describe(engine::TypeInfo<Stat>& t);
};

// The stat definitions, authored as a data asset.
struct StatDataBase {
    std::vector<Stat> Stats;

    const Stat* GetStat(std::string_view statId) const;  // the first entry with this id, or null
    bool ContainsStat(std::string_view statId) const { return GetStat(statId) != nullptr; }

    static void Describe(engine::TypeInfo<StatDataBase>& t);
};
