#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshSurface.h"
#include "level/LevelFixture.h"

namespace level_test {
namespace {

using ::testing::ElementsAre;

class LevelLoading : public LevelFixture {
protected:
    int Errors() const {
        int errors = 0;
        for (const engine::LogCapture::Line& line : quiet.capture.Lines()) {
            errors += line.level == engine::LogLevel::Error ? 1 : 0;
        }
        return errors;
    }
};

TEST_F(LevelLoading, AFreshInstallBuildsTheFirstLevelOnOneSurfaceForBaseAndArena) {
    StartLevel();
    EXPECT_EQ(Loader().CurrentIndex(), 0);
    ASSERT_NE(Loader().Environment(), nullptr);
    EXPECT_EQ(Loader().Environment()->Position(), glm::vec3(0.f, 0.f, 30.f));
    ASSERT_NE(Loader().NavMeshSurface(), nullptr);
    EXPECT_TRUE(Loader().NavMeshSurface()->HasData());
    EXPECT_EQ(Loader().NavMeshSurface()->GetCollectObjects(), engine::CollectObjects::All);
    EXPECT_EQ(Base().navmesh, Loader().NavMeshSurface());
    EXPECT_THAT(Base().expandedWith, ElementsAre(0));
    // Last zone record first, last enemy first; one name per kind and record.
    EXPECT_THAT(Spawned(), ElementsAre("Brute_0_1", "Peasant_0_0", "Peasant_0_0"));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(LevelLoading, TheLastLevelWonSavesItsSuccessorAndTheReloadWrapsWhileTheCountGoesOn) {
    StartLevel();
    Save(LevelLoader::LEVEL_INDEX, "2");
    Save(LevelLoader::LEVEL_INDEX_ANALYTICS, "3");
    StartLevel();
    ASSERT_EQ(Loader().CurrentIndex(), 2);
    EXPECT_THAT(Spawned(), ElementsAre("Brute_2_0"));
    // The base opens by the levels completed, not by the wrapped index of the one played.
    EXPECT_THAT(Base().expandedWith, ElementsAre(3));

    GameplayEvents::SendReloadLevel();
    EXPECT_TRUE(quiet.capture.Contains("level number saved is 3"));
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "3");
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX_ANALYTICS), "4");

    Step(2);  // the scene is replaced at the end of the frame and starts in the next
    EXPECT_EQ(Loader().CurrentIndex(), 0);
    EXPECT_EQ(Loader().LevelIndex(), 4);
    EXPECT_THAT(Spawned(), ElementsAre("Brute_0_1", "Peasant_0_0", "Peasant_0_0"));
    EXPECT_THAT(Base().expandedWith, ElementsAre(4));
}

TEST_F(LevelLoading, ASecondWinInTheSameFrameCountsNothing) {
    StartLevel();
    GameplayEvents::SendReloadLevel();
    GameplayEvents::SendReloadLevel();
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "1");
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX_ANALYTICS), "1");
}

TEST_F(LevelLoading, ASavedIndexThatIsNoWholeNumberPlaysTheFirstLevelAndSaysSo) {
    for (const char* saved : {"-1", "2.5", "\"two\"", "true"}) {
        SCOPED_TRACE(saved);
        WipeSave();
        StartLevel();
        Save(LevelLoader::LEVEL_INDEX, saved);
        quiet.capture.Clear();
        StartLevel();
        EXPECT_EQ(Loader().CurrentIndex(), 0);
        EXPECT_EQ(Errors(), 1);
        EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "\"levelIndex\""));
    }
}

struct UnplayableLevel {
    const char* name;
    const char* complaint;
    void (*prepare)(LevelFixture&);
};

class UnplayableLevels : public LevelLoading, public ::testing::WithParamInterface<UnplayableLevel> {};

// Nothing is built, nothing is won, and the scene is not reloaded over and over.
TEST_P(UnplayableLevels, GiveOneErrorAndNoReload) {
    GetParam().prepare(*this);
    StartLevel();
    Step(5);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, GetParam().complaint));
    EXPECT_EQ(Loader().Environment(), nullptr);
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "absent");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnplayableLevels,
    ::testing::Values(
        UnplayableLevel{"NoLevels", "_levelData is empty", [](LevelFixture& f) { f.levels.clear(); }},
        UnplayableLevel{"NoEnvironment", "Levels/L1 BaseEnvironment is not set",
                        [](LevelFixture& f) {
                            f.WriteLevels();
                            f.WriteAsset("Levels/L1", {{"kind", "asset"}, {"type", "LevelData"}});
                            f.writeLevels = false;
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLoading, DeleteLevelRebuildsTheLevelInPlaceWithoutTheOldBodies) {
    StartLevel();
    Kill(0);
    std::vector<engine::Ref<engine::Node>> old;
    for (const auto& enemy : Spawner().Enemies()) {
        old.emplace_back(&enemy->GetNode());
    }
    Loader().DeleteLevel();
    Step();
    for (const auto& body : old) {
        EXPECT_FALSE(body) << "an old enemy's body is still there";
    }
    EXPECT_EQ(Spawner().DeadAtSpawnCount(), 1);  // the brute's flag was saved: one new brute is dead
    EXPECT_THAT(Spawned(), ElementsAre("Brute_0_1 (inactive)", "Peasant_0_0", "Peasant_0_0"));
    EXPECT_EQ(Managers().SpawnZones().size(), 1u);  // the new zone1; the old zones left, zone2 has nobody
}

}  // namespace
}  // namespace level_test

namespace level_test {
namespace {

// The loader reports a start with the levels completed so far when it is set up, and a completion
// with score 0 and the new count when the level is won; the reloaded scene starts the next.
TEST_F(LevelLoading, ReportsTheStartAndTheCompletionOfALevel) {
    StartLevel();
    Save(LevelLoader::LEVEL_INDEX_ANALYTICS, "4");
    analyticsCalls.calls.clear();
    StartLevel();
    GameplayEvents::SendReloadLevel();
    Step(2);
    EXPECT_THAT(analyticsCalls.calls, ElementsAre("ga Start 4", "ga Complete 5 score 0", "ga Start 5"));
}

}  // namespace
}  // namespace level_test
