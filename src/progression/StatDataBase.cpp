/*
 * Looks up stats by id and adds up the bonus of the tiers bought.
 */
#include "progression/StatDataBase.h"

#include <algorithm>

void UpgradeTier::Describe(engine::TypeInfo<UpgradeTier>& t) {
    t.Field("cost", &UpgradeTier::cost).Field("value", &UpgradeTier::value);
}

float Stat::UpgradeBonusValue(int currentTier) const {
    // With tier values 5, 3 and 2, tier 2 gives 8, tier 9 is cut to 3 and gives 10, and -1 gives
    // 0.
    const int summed = std::clamp(currentTier, 0, TierCount());
    float bonus = 0.f;
    for (int i = 0; i < summed; ++i) {
        bonus += UpgradeTiers[static_cast<std::size_t>(i)].value;
    }
    return bonus;
}

void Stat::Describe(engine::TypeInfo<Stat>& t) {
    t.Field("StatId", &Stat::StatId)
        .Field("BaseValue", &Stat::BaseValue)
        .Field("UpgradeTiers", &Stat::UpgradeTiers);
}

const Stat* StatDataBase::GetStat(std::string_view statId) const {
    const auto found =
        std::find_if(Stats.begin(), Stats.end(), [&](const Stat& stat) { return stat.StatId == statId; });
    // Points into Stats, so changing that list can invalidate it.
    return found == Stats.end() ? nullptr : &*found;
}

void StatDataBase::Describe(engine::TypeInfo<StatDataBase>& t) {
    t.Field("Stats", &StatDataBase::Stats);
}
