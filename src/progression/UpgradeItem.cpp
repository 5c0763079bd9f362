#include "progression/UpgradeItem.h"

#include <string>

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "progression/StatManager.h"

void UpgradeItem::UpdateItem(std::string_view icon, int price, float multiplier, std::string_view info,
                             std::string_view id) {
    // The stat manager looks ids up as strings; the widget's own id string is that string at every
    // refresh but the first, which keeps the refresh free of allocations.
    Store(id, price);
    const StatManager* stats = Stats();
    if (!stats || !stats->CanUpgradeStat(_ID)) {
        price = -1;
    }
    if (stats && !stats->IfStatExits(_ID)) {
        ReportUnknownId(id);
    }
    UIItem::UpdateItem(icon, price, multiplier, info, id);
}

void UpgradeItem::ReportUnknownId(std::string_view id) {
    if (_reportedId == id) {
        return;
    }
    _reportedId.assign(id);
    engine::LogError("UpgradeItem on " + GetNode().Path() + ": the stat database has no stat \"" +
                     std::string(id) + "\"; the entry shows MAX");
}

void UpgradeItem::Upgrade() {
    GameManager* manager = Manager();
    if (!manager || !manager->TryUpgrade(_ID)) {
        engine::Log("<color=yellow> cannot upgrade </color>");
        return;
    }
    GameplayEvents::SendUpgradeAction();
    RunCallback();
}

void UpgradeItem::Describe(engine::TypeInfo<UpgradeItem>& t) {
    t.Base<UIItem>().Operation("Upgrade", &UpgradeItem::Upgrade);
}
