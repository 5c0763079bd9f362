/*
 * Checks how zone records become enemies: which settings and points they get, what happens to
 * records that cannot be used, and when kills win a level. A test fills the levels table,
 * StartLevel writes it out and loads the scene, and the test then reads the spawner, the saved
 * values and the log. Enemies are spawned from the last record to the first and from the last
 * enemy of a record to its first, so index 0 is the last one listed. Calling StartLevel again
 * plays a restart that keeps the saved kills.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level/EnemyFactory.h"
#include "level/LevelFixture.h"
#include "level/PeasantUnit.h"

namespace level_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Spawning : public LevelFixture {
protected:
    int ErrorCount() const {
        int errors = 0;
        for (const engine::LogCapture::Line& line : quiet.capture.Lines()) {
            errors += line.level == engine::LogLevel::Error ? 1 : 0;
        }
        return errors;
    }
    // A saved level index serves as the sign of a win; before one the key reads as absent.
    bool Won() { return Saved(LevelLoader::LEVEL_INDEX) != "absent"; }
};

TEST(EnemyFactoryTable, KnowsTheFourKindsByTheirTemplatesAndNoArchers) {
    EXPECT_EQ(EnemyFactory::GetEnemyPath(EnemyType::PEASANT), "Characters/Peasant");
    EXPECT_EQ(EnemyFactory::GetEnemyPath(EnemyType::SOLDIER), "Characters/SwordMan");
    EXPECT_EQ(EnemyFactory::GetEnemyPath(EnemyType::BRUTE), "Characters/Brute");
    EXPECT_EQ(EnemyFactory::GetEnemyPath(EnemyType::ARCH_MAGE), "Characters/Wizard");
    // Archers exist as an enemy type but have no template, which is an empty result here and not
    // an error.
    EXPECT_EQ(EnemyFactory::GetEnemyPath(EnemyType::ARCHERY), std::nullopt);
    EXPECT_TRUE(EnemyFactory::IsInitialized());
    EXPECT_THAT(EnemyFactory::GetEnemiesByType(),
                ElementsAre(EnemyType::PEASANT, EnemyType::SOLDIER, EnemyType::BRUTE, EnemyType::ARCH_MAGE));
    content_test::QuietLog quiet;
    // The peasant is already in the table, so a second registration is refused and logged.
    EXPECT_FALSE(EnemyFactory::Register<PeasantUnit>());
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "already has a descriptor"));
}

TEST_F(Spawning, EachEnemyGetsTheFirstSettingsOfItsKindAndLevelOrKeepsItsTemplates) {
    // Listed as peasant SIX, peasant TWO, brute, and spawned in reverse. The fixture offers two
    // settings for a level TWO brute, with damage 4 and 5, in that order.
    levels = {{Zone("zone1", {Enemy("PEASANT", "SIX"), Enemy("PEASANT", "TWO")}),
               Zone("zone2", {Enemy("BRUTE", "TWO")})}};
    StartLevel();
    ASSERT_EQ(Spawner().Enemies().size(), 3u);
    EXPECT_EQ(Spawner().Enemies()[0]->Settings()->BaseDamage, 4.f);  // the first (BRUTE, TWO) listed
    EXPECT_EQ(Spawner().Enemies()[1]->Settings()->BaseDamage, 2.f);  // (PEASANT, TWO)
    EXPECT_EQ(Spawner().Enemies()[2]->Settings()->BaseDamage, 1.f);  // no (PEASANT, SIX): the template's
}

TEST_F(Spawning, EnemiesStandOnTheirZonesPointsInOrderAndAFullZoneIgnoresTheRest) {
    levels = {{Zone("zone2", {Enemy("PEASANT"), Enemy("PEASANT"), Enemy("PEASANT")})}};
    StartLevel();
    ASSERT_EQ(Spawner().Enemies().size(), 2u);
    // Zone2 has its points at z -4 and the environment is placed at z 30, so the enemies stand at
    // z 26. It has two points for three peasants, so one is left out.
    EXPECT_EQ(Spawner().Enemies()[0]->GetNode().Position(), glm::vec3(4.f, 0.f, 26.f));
    EXPECT_EQ(Spawner().Enemies()[1]->GetNode().Position(), glm::vec3(6.f, 0.f, 26.f));
}

struct BadRecord {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    nlohmann::json record;
    const char* complaint;
};

class BadRecords : public Spawning, public ::testing::WithParamInterface<BadRecord> {};

// The bad record is one error naming the level file and the record; it takes no spawn point, and the
// three peasants of zone1 (which has three points) all stand.
TEST_P(BadRecords, AreOneErrorAndTheRestSpawns) {
    // The bad record is index 1, hence the path in the expected error. It is handled before the
    // peasants' record, so a point it used up in zone1 would leave one of the three without a
    // place.
    levels = {{Zone("zone1", {Enemy("PEASANT"), Enemy("PEASANT"), Enemy("PEASANT")}), GetParam().record}};
    StartLevel();
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "Levels/L1 SpawnZoneDatas/1"));
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, GetParam().complaint));
    EXPECT_THAT(Spawned(), ElementsAre("Peasant_0_0", "Peasant_0_0", "Peasant_0_0"));
}

// Each record holds two enemies yet must give one error, so complaints are made per record. The
// soldier has a known path, but the fixture writes no template there.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecords,
    ::testing::Values(BadRecord{"Archers", Zone("zone1", {Enemy("ARCHERY"), Enemy("ARCHERY")}),
                                "has no template"},
                      BadRecord{"ZoneTheArenaLacks", Zone("zone5", {Enemy("PEASANT"), Enemy("BRUTE")}),
                                "SpawnZoneDatas/1/SpawnZoneType: the environment has no zone5"},
                      BadRecord{"MissingTemplate", Zone("zone1", {Enemy("SOLDIER"), Enemy("SOLDIER")}),
                                "Characters/SwordMan"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spawning, SettingsRefusedForTheirAttackRateAreOneErrorAndTheEnemiesKeepTheirTemplates) {
    // Replaces the file the fixture wrote in SetUp. StartLevel rewrites only the level files, so
    // this version is the one loaded, and the damage stays at the template's 1 instead of 2.
    WriteAsset("Settings/PeasantTwo", {{"kind", "asset"},
                                       {"type", "CharacterSettings"},
                                       {"fields", {{"MaxHp", 5}, {"AttackRate", 0}, {"EnemyLevel", "TWO"}}}});
    levels = {{Zone("zone1", {Enemy("PEASANT", "TWO")})}};
    StartLevel();
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "AttackRate"));
    ASSERT_EQ(Spawner().Enemies().size(), 1u);
    EXPECT_EQ(Spawner().Enemies()[0]->Settings()->BaseDamage, 1.f);
}

TEST_F(Spawning, KillsSurviveARestartForEveryoneSharingTheNameAndTheLevelIsNotWon) {
    StartLevel();
    Kill(1);  // one of the two peasants of zone1's record
    // Both peasants of the record carry this name, so one kill marks the two of them dead at the
    // next start.
    EXPECT_EQ(Saved("Peasant_0_0"), "true");
    StartLevel();
    EXPECT_THAT(Spawned(), ElementsAre("Brute_0_1", "Peasant_0_0 (inactive)", "Peasant_0_0 (inactive)"));
    EXPECT_EQ(Spawner().DeadAtSpawnCount(), 2);
    EXPECT_FALSE(Won());
    ASSERT_EQ(Managers().SpawnZones().size(), 1u);  // zone1 has nobody left to fight
}

// A zone whose last record is dead at spawn still gets its living enemies; a zone no record names
// does not keep the exit shut.
TEST_F(Spawning, ZonesSettleAfterEveryRecordSoTheBattleCanBeWon) {
    // Both records use zone1. The brute's is handled first and is dead on the second start, so
    // settling the zone at that moment would miss the living peasant.
    levels = {{Zone("zone1", {Enemy("PEASANT")}), Zone("zone1", {Enemy("BRUTE")})}};
    StartLevel();
    Kill(0);  // the brute, record 1
    StartLevel();
    EXPECT_THAT(Spawned(), ElementsAre("Brute_0_1 (inactive)", "Peasant_0_0"));
    EXPECT_FALSE(Won());
    int battleOver = 0;
    // The callback refers to a local counter, so it is unsubscribed before the test ends.
    const auto counted = GameplayEvents::BattleOverAction.Subscribe([&] { ++battleOver; });
    Kill(1);
    GameplayEvents::BattleOverAction.Unsubscribe(counted);
    EXPECT_EQ(battleOver, 1);
    EXPECT_TRUE(quiet.capture.Contains("Sending battleOveraction"));
}

TEST_F(Spawning, ALevelIsWonAtLoadOnlyWhenEverySpawnedEnemyIsDead) {
    levels = {{Zone("zone1", {Enemy("PEASANT")})}, {Zone("zone1", {Enemy("PEASANT")})}};
    StartLevel();
    EXPECT_FALSE(Won()) << "a level with one living enemy is fought";
    Kill(0);
    StartLevel();
    EXPECT_TRUE(Won());
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "1");
    // Winning also resets the saved kill, so this name is no longer counted as dead.
    EXPECT_EQ(Saved("Peasant_0_0"), "false");
}

TEST_F(Spawning, ALevelWithNobodyToFightOpensTheExitWithoutWinningItself) {
    levels = {{}};
    int battleOver = 0;
    // Subscribed before the level starts, because with nobody to fight the event may come during
    // the first frame. The extra steps leave room for a second one, which must not come.
    const auto counted = GameplayEvents::BattleOverAction.Subscribe([&] { ++battleOver; });
    StartLevel();
    Step(3);
    GameplayEvents::BattleOverAction.Unsubscribe(counted);
    EXPECT_EQ(battleOver, 1);
    EXPECT_FALSE(Won());
    EXPECT_THAT(Managers().SpawnZones(), IsEmpty());
}

}  // namespace
}  // namespace level_test
