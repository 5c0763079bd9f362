/*
 * Tests the point sampler directly, through GeneratePoints and IsValid, and then through a Map
 * component loaded from scene JSON. The direct tests need no world. The Map tests write a scene
 * asset, load it into a test world and read the component's points back, so the level types have
 * to be registered before the load. What the Map reports is read from the fixture's log capture.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Random.h"
#include "engine/testing/TestWorld.h"
#include "level/LevelTypes.h"
#include "level/Map.h"
#include "level/PoissonDiscSampling.h"

namespace {

TEST(PoissonDiscSampling, PointsLieInsideTheRegionAndApartByAtLeastTheRadius) {
    // A fixed seed repeats the draws from engine::Random, so the point count and the distances
    // below do not change from run to run.
    engine::Random::Seed(11);
    const std::vector<glm::vec2> points = PoissonDiscSampling::GeneratePoints(1.f, {10.f, 10.f}, 30);
    ASSERT_GT(points.size(), 40u) << "a 10 x 10 region holds many points 1 apart";
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(points[i].x >= 0.f && points[i].x < 10.f && points[i].y >= 0.f && points[i].y < 10.f);
        EXPECT_NE(points[i], glm::vec2(5.f, 5.f)) << "the centre starts the search but is not a point";
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            // The small tolerance allows for float rounding in the distance of a pair that lies
            // almost exactly one radius apart.
            EXPECT_GE(glm::distance(points[i], points[j]), 1.f - 1e-5f) << i << " and " << j;
        }
    }
}

TEST(PoissonDiscSampling, ARadiusOfZeroOrLessARegionWithoutAreaOrAGridTooLargeGiveNoPoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(0.f, {10.f, 10.f}).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(-1.f, {10.f, 10.f}).empty());
    // NaN compares false with everything, so a guard of the form radius <= 0 would let it through.
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(nan, {10.f, 10.f}).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(1.f, {0.f, 10.f}).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(1.f, {-3.f, 10.f}).empty());
    // With cells of radius / sqrt(2), as in the next test, this would take about 14 million cells
    // a side, or 2e14 in total.
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(1e-4f, {1000.f, 1000.f}).empty());
}

TEST(PoissonDiscSampling, ACandidateIsRejectedOnlyByAPointNearerThanTheRadius) {
    // A cell of radius / sqrt(2) has a diagonal of one radius, so points that keep their distance
    // cannot share a cell. 10 / 0.707 is 14.14, hence 15 cells a side.
    const float cell = 1.f / 1.4142135f;
    std::vector<std::vector<int>> grid(15, std::vector<int>(15, 0));
    const std::vector<glm::vec2> points{{5.f, 5.f}};
    // The grid holds a point's index plus one, and 0 marks an empty cell: points[0] is entered as
    // 1. 5 / 0.707 is 7.07, so it lands in cell 7, 7.
    grid[static_cast<std::size_t>(5.f / cell)][static_cast<std::size_t>(5.f / cell)] = 1;
    EXPECT_FALSE(PoissonDiscSampling::IsValid({5.5f, 5.f}, {10.f, 10.f}, cell, 1.f, points, grid));
    // Exactly one radius away is far enough.
    EXPECT_TRUE(PoissonDiscSampling::IsValid({6.f, 5.f}, {10.f, 10.f}, cell, 1.f, points, grid));
    // The upper edge lies outside the region: this candidate is 5 away from the point and is still
    // rejected.
    EXPECT_FALSE(PoissonDiscSampling::IsValid({10.f, 5.f}, {10.f, 10.f}, cell, 1.f, points, grid));
    // -0.1 / 0.707 would truncate to cell 0, so the grid index alone cannot tell that this
    // candidate is outside.
    EXPECT_FALSE(PoissonDiscSampling::IsValid({-0.1f, 5.f}, {10.f, 10.f}, cell, 1.f, points, grid));
}

class MapPoints : public ::testing::Test {
protected:
    // The loader has to know the type "Map" before a scene names it.
    void SetUp() override { RegisterLevelTypes(); }
    content_test::TempAssets assets;
    content_test::QuietLog quiet;
    engine::testing::TestWorld world;
};

// The points follow the settings: made when the map is loaded, made anew when a field is written.
TEST_F(MapPoints, AreMadeWhenLoadedAndAgainWhenASettingIsWritten) {
    assets.Write("Scenes/Map", R"({"kind": "scene", "nodes": [{"name": "Zone", "components": [
        {"type": "Map", "_radius": 2, "_regionSize": [8, 6], "_offset": [100, 1, -50]}]}]})");
    ASSERT_TRUE(engine::LoadScene("Scenes/Map", world.GetScene()).Ok());
    Map& map = *world.GetScene().FindRoot("Zone")->GetComponent<Map>();
    ASSERT_FALSE(map.Points().empty());
    for (const glm::vec3& point : map.Points()) {
        // The region's second axis runs along z and the offset is its lower corner: x from 100 to
        // 100 + 8, z from -50 to -50 + 6, with y fixed at 1.
        EXPECT_TRUE(point.x >= 100.f && point.x < 108.f && point.y == 1.f && point.z >= -50.f &&
                    point.z < -44.f);
    }
    const std::size_t sparse = map.Points().size();
    map.SetRadius(0.5f);
    EXPECT_GT(map.Points().size(), sparse);
    map.SetRadius(0.f);
    EXPECT_TRUE(map.Points().empty());
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "Map on node 'Zone': _radius is 0"));
}

TEST_F(MapPoints, ALoadedRadiusOfZeroIsOneErrorAndNoPoints) {
    assets.Write("Scenes/Map", R"({"kind": "scene", "nodes": [{"name": "Zone", "components": [
        {"type": "Map", "_radius": 0, "_regionSize": [8, 6]}]}]})");
    ASSERT_TRUE(engine::LoadScene("Scenes/Map", world.GetScene()).Ok());
    EXPECT_TRUE(world.GetScene().FindRoot("Zone")->GetComponent<Map>()->Points().empty());
    // Counted line by line, because Contains would also pass if the error were logged twice.
    int errors = 0;
    for (const auto& line : quiet.capture.Lines()) {
        errors += line.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
}

}  // namespace
