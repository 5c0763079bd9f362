#include "app/BalanceReport.h"

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

// Two frames a second: a row each second frame; income is every rise of the money, payments aside, and
// the vampire's deaths are counted as they are announced.
TEST(BalanceReportTest, RowsEachSecondIncomeByRisesAndDeathsByAnnouncement) {
    engine::World world;
    GameManager& manager =
        world.CreateScene("report test").CreateNode("Managers").AddComponent<GameManager>();
    BalanceReport report(world, 2);
    long long frame = 0;
    const auto frameWithMoney = [&](int money) {
        manager.SetMoney(money);
        report.AfterFrame(++frame);
    };
    for (const int money : {0, 5, 2, 6}) {  // 5 in, 3 paid, 4 in: 9 came in
        frameWithMoney(money);
    }
    GameplayEvents::SendOnPlayerDeathAction();
    frameWithMoney(6);
    frameWithMoney(7);

    ASSERT_EQ(report.Rows().size(), 3u);
    EXPECT_EQ(report.Rows()[0].second, 1);
    EXPECT_EQ(report.Rows()[1].money, 6);
    EXPECT_EQ(report.Rows()[1].deaths, 0);
    EXPECT_EQ(report.Rows()[2].deaths, 1);
    ASSERT_EQ(report.IncomePerMinute().size(), 1u);
    EXPECT_EQ(report.IncomePerMinute()[0], 10);
    EXPECT_EQ(report.SecondsPerLevel().at(0), 3);
}

}  // namespace
