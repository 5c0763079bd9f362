#include <string>

#include <gtest/gtest.h>

#include "tutorial/FtueShop.h"
#include "tutorial/FtueStepsFixture.h"
#include "unlockables/UnlockableSinkObject.h"

namespace ftue_steps_test::arena {
namespace {

// ---- Steps done by a gameplay event ------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(Arena, EventSteps,
                         ::testing::Values(EventCase{"FtueShop", [] { GameplayEvents::SendUpgradeAction(); }},
                                           EventCase{"FtueBattle",
                                                     [] { GameplayEvents::SendBattleOverAction(); }}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(Steps, TheShopStepCompletesThreeSecondsAfterASlotAsksAndLogsItsFinger) {
    LoadStep("FtueShop");
    ShowStep();
    EXPECT_TRUE(quiet.capture.Contains("showing finger"));
    Get<FtueShop>("Step").UpdateSlot();
    world.StepSeconds(2.9);
    EXPECT_EQ(completed, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(quiet.capture.Contains("Hiding finger"));
}

TEST_F(Steps, OnlyAnotherPartOfTheGameCompletesTheArenaStep) {
    LoadStep("FtueUnlockPortal");
    ShowStep();
    GameplayEvents::SendBattleOverAction();
    GameplayEvents::SendPortalExitAction();
    EXPECT_EQ(completed, 0);
    Step().CompleteFTUE();
    EXPECT_TRUE(Done());
}

// A sink of five blood, none paid yet: nothing here can pay it.
const char* const kSink = R"({"id": "sink", "name": "Sink", "components": [{"type": "UnlockableSinkObject",
    "_unlockRequirements": {"money": 5}}]})";

// ---- Steps done at once ---------------------------------------------------------------------

class AtOnceSteps : public Steps, public ::testing::WithParamInterface<const char*> {};

// Nothing here can pay for the sink, so it stays locked; the step is done all the same.
TEST_P(AtOnceSteps, ShowsItsMessageAndCompletesAtOnceWhetherOrNotItsUnlockableOpened) {
    LoadStep(GetParam(), R"("_unlockableBase": {"ref": "sink"})", kSink);
    ShowStep();
    EXPECT_EQ(seen.front(), "message:hi");
    EXPECT_EQ(completed, 1);
    EXPECT_NE(Get<UnlockableSinkObject>("Sink").CurrentState(), UnlockableState::Unlocked);
}

INSTANTIATE_TEST_SUITE_P(Unlockables, AtOnceSteps, ::testing::Values("FtueStep4", "FtueUnlockItems"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ftue_steps_test::arena
