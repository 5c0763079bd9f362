#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/content/SceneLoader.h"

using engine::LogLevel;
using engine::Node;
using engine::testing::TestWorld;
using namespace content_test;
using ::testing::HasSubstr;

namespace {

// A pen whose holder points into its own tree; its counter keeps a value a placement may override.
constexpr const char* kPen = R"({"kind": "template", "root": {
    "id": "pen", "name": "Pen", "tag": "Pen", "position": [1, 2, 3],
    "components": [{"type": "Holder", "_target": {"ref": "gate"}, "_counter": {"ref": "gate"}}],
    "children": [{"id": "gate", "name": "Gate", "components": [{"type": "Counter", "count": 4}]}]}})";

class PlacedTemplates : public ::testing::Test {
protected:
    PlacedTemplates() {
        RegisterTypes();
        assets.Write("Areas/Pen", kPen);
    }

    // Loads `nodes` as the scene file "Scenes/Farm" and returns the error, or "" when it loaded.
    std::string LoadFarm(const std::string& nodes) {
        farmFile = assets.Write("Scenes/Farm", R"({"kind": "scene", "nodes": [)" + nodes + "]}");
        auto loaded = engine::LoadScene("Scenes/Farm", world.GetScene());
        return loaded ? "" : loaded.Error().ToString();
    }

    TempAssets assets;
    TestWorld world;
    std::string farmFile;
};

}  // namespace

// Two placements of one template are two copies, each pointing into itself; a placement renames and
// moves the root where it says so and keeps the template's values where it does not.
TEST_F(PlacedTemplates, EachPlacementIsAWholeCopyWithItsOwnReferences) {
    ASSERT_EQ(LoadFarm(R"({"name": "Farm", "children": [
        {"template": "Areas/Pen"},
        {"template": "Areas/Pen", "name": "WestPen", "position": [-5, 0, 0], "active": false}]})"),
              "");
    Node* pen = world.GetScene().Find("Farm/Pen");
    Node* west = world.GetScene().Find("Farm/WestPen");
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(world.GetScene().RootAt(0).ChildAt(0).Name(), "Pen");  // in the order they are placed
    EXPECT_EQ(pen->LocalPosition(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(west->LocalPosition(), glm::vec3(-5.f, 0.f, 0.f));
    EXPECT_EQ(west->Tag(), "Pen");
    EXPECT_TRUE(pen->IsActiveSelf());
    EXPECT_FALSE(west->IsActiveSelf());
    for (Node* each : {pen, west}) {
        const Holder& holder = *each->GetComponent<Holder>();
        EXPECT_EQ(holder.target.Get(), each->FindChild("Gate"));
        EXPECT_EQ(holder.counter.Get(), each->FindChild("Gate")->GetComponent<Counter>());
    }
    EXPECT_EQ(pen->GetComponent<Holder>()->countSeenOnCreate, 4);  // built whole before its callbacks
}

// The scene wires its areas: a node of the scene and a placement's overrides name the nodes of a
// placement as "<placement id>/<id>"; an override changes only the fields it gives.
TEST_F(PlacedTemplates, TheSceneWiresOnePlacementToAnotherByPlacementId) {
    ASSERT_EQ(LoadFarm(R"({"template": "Areas/Pen", "id": "east"},
        {"template": "Areas/Pen", "id": "west", "name": "WestPen",
         "overrides": {"pen": [{"type": "Holder", "enabled": false, "_target": {"ref": "east/gate"}}],
                       "gate": [{"type": "Counter", "small": 2}]}},
        {"name": "Farmer", "components": [{"type": "Holder",
            "_target": {"ref": "east"}, "_counter": {"ref": "west/gate"}}]})"),
              "");
    Node& east = world.GetScene().RootAt(0);
    Node& west = world.GetScene().RootAt(1);
    const Holder& westHolder = *west.GetComponent<Holder>();
    EXPECT_FALSE(westHolder.IsEnabled());
    EXPECT_EQ(westHolder.target.Get(), east.FindChild("Gate"));
    EXPECT_EQ(westHolder.counter.Get(), west.FindChild("Gate")->GetComponent<Counter>());  // kept
    const Counter& westCounter = *west.FindChild("Gate")->GetComponent<Counter>();
    EXPECT_EQ(westCounter.small, 2);
    EXPECT_EQ(westCounter.count, 4);

    const Holder& farmer = *world.GetScene().RootAt(2).GetComponent<Holder>();
    EXPECT_EQ(farmer.target.Get(), &east);
    EXPECT_EQ(farmer.counter.Get(), &westCounter);
}

TEST_F(PlacedTemplates, AnIdOfAPlacementIsNotReachableWithoutThePlacementsId) {
    QuietLog log;
    ASSERT_EQ(LoadFarm(R"({"template": "Areas/Pen", "id": "east"},
        {"name": "Farmer", "components": [{"type": "Holder", "_target": {"ref": "gate"}}]})"),
              "");
    EXPECT_TRUE(log.capture.Contains(LogLevel::Error, farmFile +
                                                          ": /nodes/1/components/0/_target/ref: Holder on "
                                                          "node 'Farmer', field _target: expected the id of "
                                                          "a node in this file, got \"gate\""));
    EXPECT_EQ(world.GetScene().Find("Farmer")->GetComponent<Holder>()->target.Get(), nullptr);
}

// A template may place others, and its placements' ids are named through it in turn.
TEST_F(PlacedTemplates, PlacementsNestAndTheirIdsAreNamedThroughEachLevel) {
    assets.Write("Areas/Yard", R"({"kind": "template", "root": {"name": "Yard", "children": [
        {"template": "Areas/Pen", "id": "pen"}]}})");
    ASSERT_EQ(LoadFarm(R"({"template": "Areas/Yard", "id": "yard"},
        {"name": "Farmer", "components": [{"type": "Holder", "_target": {"ref": "yard/pen/gate"}}]})"),
              "");
    EXPECT_EQ(world.GetScene().RootAt(1).GetComponent<Holder>()->target.Get(),
              world.GetScene().Find("Yard/Pen/Gate"));
    auto made = engine::Instantiate("Areas/Yard", world.GetScene());
    ASSERT_TRUE(made) << made.Error().ToString();
    EXPECT_EQ((*made.Value()->FindChild("Pen")->GetComponent<Holder>()).target.Get(),
              made.Value()->FindChild("Pen")->FindChild("Gate"));
}

// What a placement can get wrong: each refuses the scene with the scene's file and the placement's
// pointer, and names what was wrong, the placed file's own error included.
TEST_F(PlacedTemplates, BadPlacementsRefuseTheSceneNamingWhereAndWhy) {
    assets.Write("Areas/Broken",
                 R"({"kind": "template", "root": {"components": [{"type": "Counter", "count": "x"}]}})");
    assets.Write("Areas/Loop", R"({"kind": "template", "root": {"children": [{"template": "Areas/Loop"}]}})");
    struct Case {
        const char* name;
        const char* nodes;
        const char* pointer;
        const char* message;
    };
    const Case cases[] = {
        {"NoSuchFile", R"({"template": "Areas/Nowhere"})", "/nodes/0/template",
         "expected a template that loads, but "},
        {"NotAPath", R"({"template": 3})", "/nodes/0/template", "expected the resource path of a template"},
        {"BrokenFile", R"({"template": "Areas/Broken"})", "/nodes/0/template",
         "Broken.json: /root/components/0/count: expected an integer, got a string"},
        {"PlacesItself", R"({"template": "Areas/Loop"})", "/nodes/0/template", "does not place itself"},
        {"OverrideOfNoId", R"({"template": "Areas/Pen", "overrides": {"fence": []}})",
         "/nodes/0/overrides/fence", "expected the id of a node of"},
        {"OverrideOfAMissingComponent",
         R"({"template": "Areas/Pen", "overrides": {"gate": [{"type": "Doubler"}]}})",
         "/nodes/0/overrides/gate/0", "expected a component the node 'Pen/Gate' has, got Doubler"},
        {"OverrideOfWrongKind",
         R"({"template": "Areas/Pen", "overrides": {"gate": [{"type": "Counter", "count": true}]}})",
         "/nodes/0/overrides/gate/0/count", "expected an integer, got a boolean"},
        {"PlacedIdTaken", R"({"template": "Areas/Pen", "id": "east"}, {"id": "east/gate"})", "/nodes/1/id",
         "\"east/gate\" again"},
    };
    QuietLog log;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        TestWorld fresh;
        farmFile =
            assets.Write("Scenes/Farm", std::string(R"({"kind": "scene", "nodes": [)") + each.nodes + "]}");
        auto loaded = engine::LoadScene("Scenes/Farm", fresh.GetScene());
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Error().file, farmFile);
        EXPECT_EQ(loaded.Error().pointer, each.pointer) << loaded.Error().ToString();
        EXPECT_THAT(loaded.Error().message, HasSubstr(each.message));
        EXPECT_EQ(fresh.GetScene().RootCount(), 0u);
    }
}

TEST_F(PlacedTemplates, AnUnknownMemberOfAPlacementIsAWarning) {
    QuietLog log;
    ASSERT_EQ(LoadFarm(R"({"template": "Areas/Pen", "children": []})"), "");
    EXPECT_TRUE(log.capture.Contains(LogLevel::Warning, farmFile + ": /nodes/0/children: "));
}
