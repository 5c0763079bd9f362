/*
 * Writes scenes and assets as JSON into a temporary asset store, loads them through the engine's
 * loaders and checks that the physics built from them behaves as the text says. The good cases
 * step the world and look at resting heights, touches, rays and layer names. The bad ones differ
 * in where the failure shows: a broken mesh leaves the scene loaded and reports to the log, while
 * a broken layer asset makes its own load fail with an error that points into the JSON. One test
 * skips content and edits a collider's field through the debug panel.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/debug/DebugPanel.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"

namespace physics_test {
namespace {

class PhysicsContentTest : public PhysicsTest {
protected:
    // Runs before any test body, so the types named in the JSON are registered by the time a load
    // needs them.
    PhysicsContentTest() { engine::RegisterPhysicsTypes(); }
    content_test::TempAssets assets;
};

// A 20 m floor of two triangles, a trigger zone and a ball above it, all from one scene file.
constexpr const char* kLevel = R"({"kind": "scene", "nodes": [
    {"name": "Floor", "layer": 3, "components": [{"type": "MeshCollider",
        "_vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]],
        "_indices": [0, 2, 1, 0, 3, 2]}]},
    {"name": "Zone", "position": [0, 0.5, 0], "components": [
        {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 4]}]},
    {"name": "Ball", "position": [0, 3, 0], "components": [
        {"type": "SphereCollider", "_radius": 0.25},
        {"type": "RigidBody", "_mass": 2, "_constraints": 56}]}]})";

TEST_F(PhysicsContentTest, ALevelFromContentCollides) {
    assets.Write("Level", kLevel);
    ASSERT_TRUE(engine::LoadScene("Level", _test.GetScene()));
    engine::Node& ball = *_test.GetScene().FindRoot("Ball");
    auto& body = *ball.GetComponent<engine::RigidBody>();
    EXPECT_EQ(body.Mass(), 2.f);
    // The scene gives the constraints as a plain number, 56 = 8 + 16 + 32, which must equal the
    // engine's rotation mask.
    EXPECT_EQ(body.Constraints(), engine::kFreezeRotation);

    // The ball falls 2.75 m to its rest, about 0.75 s or 38 steps, so 100 steps leave it time to
    // settle.
    Step(100);

    EXPECT_NEAR(ball.Position().y, 0.25f, 0.02f) << "rests on the triangles";
    // The zone spans y from 0 to 1 around the origin, so the resting ball, centre at 0.25, is
    // still inside it.
    EXPECT_TRUE(
        Physics().IsTouching(*ball.GetComponent<engine::SphereCollider>(),
                             *_test.GetScene().FindRoot("Zone")->GetComponent<engine::BoxCollider>()));
    engine::RaycastHit hit;
    // Probes at x = z = 5, on the floor but outside the 4 m zone, with a mask of layer 3, the
    // layer the scene gives the floor. The floor is 1 m below, within the reach of 2 m.
    ASSERT_TRUE(engine::Physics::ProbeGround({5.f, 1.f, 5.f}, hit, 2.f, 1u << 3));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Floor");
}

// The debug panel writes the field; the shape in the simulation follows at once.
TEST_F(PhysicsContentTest, ASizeEditedLiveReshapesTheColliderAtOnce) {
    engine::BoxCollider& wall = StaticBox("Wall", {10.f, 0.f, 0.f}, glm::vec3(2.f));
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, hit));
    EXPECT_NEAR(hit.distance, 9.f, 1e-3f);

    // Half the width grows from 1 to 3, so the near face moves from x = 9 to x = 7. There is no
    // Step before the next ray, which is what proves that the change does not wait for one.
    EXPECT_EQ(engine::DebugPanel::WriteField(wall, "_size", {6, 2, 2}), "");
    ASSERT_TRUE(engine::Physics::Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, hit));
    EXPECT_NEAR(hit.distance, 7.f, 1e-3f);
}

// One broken index list, spliced into the scene as raw JSON, and the words the log must contain
// for it.
struct BadMesh {
    const char* name;
    const char* indices;
    const char* says;
};

class BadMeshTest : public PhysicsContentTest, public ::testing::WithParamInterface<BadMesh> {};

TEST_P(BadMeshTest, IsReportedByNameAndLeftOutOfThePhysics) {
    assets.Write("Bad", std::string(R"({"kind": "scene", "nodes": [{"name": "Broken", "components": [
        {"type": "MeshCollider", "_vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "_indices": )") +
                            GetParam().indices + "}]}]}");
    // Must exist before the load, so that it hears errors raised while loading as well as during
    // the steps.
    engine::LogCapture log;
    // A bad mesh does not fail the scene: the node and its component are there, but the collider
    // stays out of the simulation.
    ASSERT_TRUE(engine::LoadScene("Bad", _test.GetScene()));
    Step(2);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Mesh collider on 'Broken'"));
    EXPECT_TRUE(log.Contains(GetParam().says));
    EXPECT_FALSE(_test.GetScene().FindRoot("Broken")->GetComponent<engine::MeshCollider>()->IsInSimulation());
    // The broken mesh is the scene's sole collider, so the count must be zero.
    EXPECT_EQ(Physics().ColliderCount(), 0u);
}

// The mesh has three vertices, so valid indices run from 0 to 2. In the second case the count is
// right and the message names the position, 2, and the value found there, 7.
INSTANTIATE_TEST_SUITE_P(Cases, BadMeshTest,
                         ::testing::Values(BadMesh{"ATriangleCut", "[0, 1]", "three per triangle, has 2"},
                                           BadMesh{"IndexPastTheVertices", "[0, 1, 7]",
                                                   "index 2 is 7 but there are 3 vertices"},
                                           BadMesh{"NoTriangles", "[]", "three per triangle, has 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The matrix from a layer asset the scene names: a ball on "Player" falls through ground on "Ground".
constexpr const char* kLayers = R"({"kind": "asset", "type": "PhysicsLayers", "fields": {
    "names": {"0": "Default", "6": "Ground", "8": "Player"}, "ignore": [["Player", "Ground"]]}})";

TEST_F(PhysicsContentTest, ASceneAppliesTheLayerMatrixItsAssetNames) {
    assets.Write("Physics/Layers", kLayers);
    assets.Write("Level", R"({"kind": "scene", "nodes": [
        {"name": "Settings", "components": [{"type": "PhysicsSettings", "_layers": {"asset": "Physics/Layers"}}]},
        {"name": "Floor", "layer": 6, "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "_size": [10, 1, 10]}]},
        {"name": "Ball", "layer": 8, "position": [0, 1, 0], "components": [
            {"type": "SphereCollider"}, {"type": "RigidBody"}]},
        {"name": "Crate", "position": [3, 1, 0], "components": [
            {"type": "SphereCollider"}, {"type": "RigidBody"}]}]})");
    engine::Physics::IgnoreLayerCollision(0, 6);  // made before the scene: the asset is the whole matrix
    // The crate keeps layer 0 and the floor is on 6, the pair ignored just above. The crate coming
    // to rest therefore shows that loading replaced the earlier matrix instead of adding to it.
    ASSERT_TRUE(engine::LoadScene("Level", _test.GetScene()));
    Step(60);

    EXPECT_LT(_test.GetScene().FindRoot("Ball")->Position().y, -1.f);
    EXPECT_NEAR(_test.GetScene().FindRoot("Crate")->Position().y, 0.5f, 0.02f) << "Default meets Ground";
    EXPECT_EQ(engine::Physics::NameToLayer("Player"), 8);
    // A name the asset does not define gives -1, which is no valid layer.
    EXPECT_EQ(engine::Physics::NameToLayer("Wall"), -1);
    EXPECT_EQ(engine::Physics::LayerToName(6), "Ground");
    EXPECT_EQ(engine::Physics::LayerToName(7), "");

    engine::Physics::IgnoreLayerCollision(0, 6);  // code still changes it afterwards
    // The crate is already at rest here, so it has to lose its support and fall from 0.5 to below
    // -1.
    Step(60);
    EXPECT_LT(_test.GetScene().FindRoot("Crate")->Position().y, -1.f);
}

// One malformed set of fields, with the JSON pointer to the offending value and the reason; the
// error text must contain both.
struct BadLayers {
    const char* name;
    const char* fields;
    const char* pointer;
    const char* says;
};

class BadLayersTest : public PhysicsContentTest, public ::testing::WithParamInterface<BadLayers> {};

TEST_P(BadLayersTest, IsRefusedWithWhereAndWhy) {
    assets.Write("Physics/Layers", std::string(R"({"kind": "asset", "type": "PhysicsLayers", "fields": )") +
                                       GetParam().fields + "}");
    const auto loaded = engine::LoadAsset<engine::PhysicsLayers>("Physics/Layers");
    // Has to stop the test on failure, since the error read next exists just for a load that
    // failed.
    ASSERT_FALSE(loaded);
    const std::string error = loaded.Error().ToString();
    EXPECT_NE(error.find(GetParam().pointer), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// The pointer leads to the narrowest wrong part: for a repeated name it is the second use,
// /names/2; for an unknown name it is the second entry of the first pair, /ignore/0/1; for a pair
// of the wrong length it is the pair itself, /ignore/0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayersTest,
    ::testing::Values(
        BadLayers{"LayerOutOfRange", R"({"names": {"40": "Far"}})", "/names/40", "a layer in [0, 31]"},
        BadLayers{"NameTwice", R"({"names": {"1": "A", "2": "A"}})", "/names/2", "unique layer name"},
        BadLayers{"EmptyName", R"({"names": {"1": ""}})", "/names/1", "a name for layer 1"},
        BadLayers{"UnknownName", R"({"names": {"1": "A"}, "ignore": [["A", "B"]]})", "/ignore/0/1",
                  "a layer named in \"names\", got \"B\""},
        BadLayers{"NotAPair", R"({"names": {"1": "A"}, "ignore": [["A"]]})", "/ignore/0",
                  "two layer names, got 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
