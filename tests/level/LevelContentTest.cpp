/*
 * Checks that the shipped levels and the shipped blood veil fit the code that uses them. For each
 * level the test loads the data, builds its arena, makes a navigation surface on it and compares
 * the zones found there with the enemies the records ask for. A separate test lets a spawner lay
 * out the real veil and follows it back to the pool. The component types are registered first,
 * since the content refers to them by name.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/CharactersTypes.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/testing/TestWorld.h"
#include "items/FlyingCollectOnTrigger.h"
#include "items/ItemsTypes.h"
#include "level/BloodVeilSpawner.h"
#include "level/LevelData.h"
#include "level/LevelTypes.h"
#include "level/Map.h"
#include "level/SpawnZone.h"
#include "level/TeleportGate.h"

namespace {

// Each path is one test case; a level that is not listed here is not checked. The test names are
// cut from these paths, so they have to begin with "Levels/".
const char* const kLevels[] = {"Levels/Level1", "Levels/Level2", "Levels/Level3"};

class ShippedLevels : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::RegisterPhysicsTypes();
        engine::RegisterNavigationTypes();
        engine::RegisterRenderTypes();
        RegisterCharactersTypes();
        RegisterLevelTypes();
    }
    // The asset cache is shared beyond one test, so it is emptied to make the next level load from
    // its files.
    void TearDown() override { engine::ClearAssetCache(); }

    // One gate home, whose arrivals stand outside its trigger: otherwise they would be sent back at once.
    static void ExpectAWayHome(const engine::Node& arena) {
        std::vector<TeleportGate*> gates;
        arena.GetComponentsInChildren(gates, true);
        ASSERT_EQ(gates.size(), 1u);
        EXPECT_EQ(gates[0]->PortalType(), PortalType::ARENA);
        ASSERT_NE(gates[0]->SpawnPoint(), nullptr);
        const auto* trigger = gates[0]->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->IsTrigger());
        // The distance is taken on each axis without its sign, and being past half the size on one
        // axis is enough to be outside. For a trigger 4 wide, an arrival 2.5 away along x passes
        // even if it is level with the centre on y and z.
        const glm::vec3 offset = glm::abs(gates[0]->SpawnPoint()->Position() - trigger->WorldCenter());
        const glm::vec3 half = trigger->Size() / 2.f;
        EXPECT_TRUE(offset.x > half.x || offset.y > half.y || offset.z > half.z)
            << "the arrival is inside the gate";
    }

    content_test::QuietLog quiet;
    engine::testing::TestWorld world;
};

// Every level builds its arena without a complaint, on walkable ground that a surface can be built on,
// and every zone record finds its zone there with a point for each of its enemies, on the ground.
TEST_P(ShippedLevels, BuildAnArenaWhoseZonesHoldEveryRecord) {
    auto loaded = engine::LoadAsset<LevelData>(GetParam());
    ASSERT_TRUE(loaded) << loaded.Error().ToString();
    const LevelData* level = loaded.Value().get();
    auto made = engine::Instantiate(level->BaseEnvironment, world.GetScene());
    ASSERT_TRUE(made) << made.Error().ToString();
    engine::Node& arena = *made.Value();
    // The arena is moved before the surface is built, so the mesh is made where the level really
    // places it.
    arena.SetPosition(level->EnvironmentSpawnPosition);
    auto& surface = arena.AddComponent<engine::NavMeshSurface>();
    const engine::NavMeshBuildResult built = surface.BuildNavMesh();
    EXPECT_TRUE(built) << built.message;
    // Checked apart from success, so that a build yielding no polygons fails too.
    EXPECT_GT(built.polygonCount, 0);

    std::vector<SpawnZone*> zones;
    arena.GetComponentsInChildren(zones, true);
    std::map<SpawnZoneType, const SpawnZone*> byType;
    for (const SpawnZone* zone : zones) {
        // emplace reports false when the type is already present, which reveals a second zone of
        // that type.
        EXPECT_TRUE(byType.emplace(zone->SpawnZoneType(), zone).second) << "two zones of one type";
        EXPECT_NE(zone->GetComponent<Map>(), nullptr) << "its points come from a map";
    }
    std::map<SpawnZoneType, std::size_t> asked;
    for (const SpawnZoneData& record : level->SpawnZoneDatas) {
        // Several records may name one zone, so their enemies are added up: records of 2 and 3
        // need 5 points there.
        asked[record.SpawnZoneType] += record.EnemyDatas.size();
    }
    for (const auto& [type, enemies] : asked) {
        // Ends the test for an absent zone; the lookups below would otherwise insert a null entry
        // and dereference it.
        ASSERT_TRUE(byType.contains(type)) << "zone " << static_cast<int>(type) + 1;
        EXPECT_GE(byType[type]->Points().size(), enemies);
        for (const auto& point : byType[type]->Points()) {
            ASSERT_TRUE(point);
            // Taken relative to the arena, so the bounds hold wherever the level places it. With
            // the arena at z 30, a point at z 42 is 12 away and passes, while one at 44 fails.
            const glm::vec3 local = point->Position() - arena.Position();
            EXPECT_LT(std::abs(local.x), 13.f);
            EXPECT_LT(std::abs(local.z), 13.f);
        }
    }
    ExpectAWayHome(arena);
    // The log has been captured since the fixture was made, so warnings from loading, building and
    // the surface all count.
    for (const engine::LogCapture::Line& line : quiet.capture.Lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
    }
}

// Turns "Levels/Level1" into "Level1", as a slash is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevels, ::testing::ValuesIn(kLevels), [](const auto& info) {
    return std::string(info.param).substr(std::string("Levels/").size());
});

}  // namespace

namespace {

// The shipped veil is collected by the end of its flight to the vampire, and so goes back to its pool.
TEST(ShippedVeil, IsCollectedWhenItsGrabEnds) {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    RegisterItemsTypes();
    RegisterLevelTypes();
    content_test::QuietLog quiet;
    engine::testing::TestWorld world;
    engine::Node& node = world.CreateNode("Veils");
    // Kept inactive until the template is set, so the spawner first becomes active with its
    // template in place. No storage is given, and the veils must be laid out all the same.
    node.SetActive(false);
    auto& spawner = node.AddComponent<BloodVeilSpawner>();
    spawner.SetTemplate(engine::TemplateRef("Pickups/BloodVeil"));
    node.SetActive(true);
    world.Step();
    GameplayEvents::SendDropBloodAction(2, {0.f, 0.f, 0.f});
    ASSERT_EQ(spawner.OutstandingCount(), 2u);
    std::vector<FlyingCollectOnTrigger*> grabs;
    node.GetComponentsInChildren(grabs);
    ASSERT_EQ(grabs.size(), 2u);
    // Raises the end of the flight by hand instead of simulating it. The shipped template has to
    // connect this event to the collecting, or the veil would stay outstanding.
    grabs[0]->_onCollectComplete.Raise();
    EXPECT_EQ(spawner.OutstandingCount(), 1u);
    EXPECT_FALSE(grabs[0]->GetNode().IsActiveSelf());
    EXPECT_FALSE(quiet.capture.Contains(engine::LogLevel::Error, ""));
}

}  // namespace
