/*
 * Plays small levels through the level fixture and checks what enemy deaths leave behind: saved
 * dead flags, cleared zones and battle-over events. Each test sets `levels` before StartLevel,
 * then kills enemies by their spawn index or edits the save, and reads the outcome from the save,
 * the managers or the log.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level/LevelFixture.h"

namespace level_test {
namespace {

using ::testing::ElementsAre;

class Zones : public LevelFixture {};

TEST_F(Zones, TheFirstDeathOfTwoSavesItsFlagAndTheSecondClearsTheZoneWhileItIsStillRegistered) {
    // Two records with the same zone name become one registered zone, so both enemies have to die
    // before it is clear. Saved flags are named by kind, level index and record index: the brute
    // of record 1 in level 0 is "Brute_0_1".
    levels = {{Zone("zone1", {Enemy("PEASANT")}), Zone("zone1", {Enemy("BRUTE")})}};
    StartLevel();
    ASSERT_EQ(Managers().SpawnZones().size(), 1u);
    auto* zone = dynamic_cast<SpawnZone*>(Managers().SpawnZones()[0].Get());
    ASSERT_NE(zone, nullptr);
    int zoneEvents = 0;
    const auto counted = GameplayEvents::BattleOverEvent.Subscribe([&] { ++zoneEvents; });

    // Index 0 is the brute, since the last record spawns first.
    Kill(0);
    EXPECT_EQ(Saved("Brute_0_1"), "true");
    EXPECT_EQ(Saved("Peasant_0_0"), "absent");
    EXPECT_FALSE(zone->IsZoneClear());
    EXPECT_EQ(zoneEvents, 0);

    Kill(1);
    // The handler refers to the local zoneEvents, so it has to leave the static event before this
    // test returns.
    GameplayEvents::BattleOverEvent.Unsubscribe(counted);
    EXPECT_TRUE(zone->IsZoneClear());
    EXPECT_EQ(zoneEvents, 1);
    EXPECT_TRUE(quiet.capture.Contains("Sending battleOveraction"))
        << "the manager counted the zone as registered";
    EXPECT_TRUE(Managers().SpawnZones().empty());
}

// A kill made before a restart is reset with the others, or the level's next visit would start won.
TEST_F(Zones, WinningAfterARestartResetsTheFlagsOfKillsMadeBeforeIt) {
    levels = {{Zone("zone1", {Enemy("PEASANT")}), Zone("zone2", {Enemy("BRUTE")})}};
    StartLevel();
    Kill(1);  // the peasant
    StartLevel();
    EXPECT_THAT(Spawned(), ElementsAre("Brute_0_1", "Peasant_0_0 (inactive)"));
    // The dead peasant keeps its place in the list as an inactive body, so the living brute is
    // still index 0.
    Kill(0);
    GameplayEvents::SendReloadLevel();
    EXPECT_EQ(Saved("Peasant_0_0"), "false");
    EXPECT_EQ(Saved("Brute_0_1"), "false");
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "1");
}

TEST_F(Zones, ASavedDeadFlagThatIsNoFlagIsOneErrorAndTheEnemyLives) {
    levels = {{Zone("zone2", {Enemy("BRUTE")})}};
    StartLevel();
    // The saved value is a JSON string where a boolean belongs.
    Save("Brute_0_0", "\"yes\"");
    quiet.capture.Clear();
    StartLevel();
    EXPECT_THAT(Spawned(), ElementsAre("Brute_0_0"));
    ASSERT_EQ(quiet.capture.Lines().size() > 0, true);
    int errors = 0;
    for (const auto& line : quiet.capture.Lines()) {
        errors += line.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "saved dead flag \"Brute_0_0\""));
}

}  // namespace
}  // namespace level_test
