/*
 * Checks when a component hears that its fields were written. The Ladder records each name it is
 * told and derives its height from two fields, so a missed or late notice shows up in its numbers.
 * One test builds it by scene, template and clone, the other sets a single field through the debug
 * panel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/content/SceneLoader.h"
#include "engine/debug/DebugPanel.h"

using engine::DebugPanel;
using engine::Node;
using engine::testing::TestWorld;
using namespace content_test;
using ::testing::ElementsAre;

namespace {

// Derives its height from two fields and notes which fields it was told about.
class Ladder : public engine::LogicComponent {
public:
    int rungs = 1;
    float spacing = 1.f;
    std::string label = "ladder";
    float height = 0.f;
    // Stays at -1 if OnCreate never ran.
    float heightSeenOnCreate = -1.f;
    std::vector<std::string> heard;

    void OnFieldWritten(std::string_view name) override {
        heard.emplace_back(name);
        // Recomputed on each notice, so it is right after the last one whatever the order.
        height = static_cast<float>(rungs) * spacing;
    }
    void OnCreate() override { heightSeenOnCreate = height; }

    static void Describe(engine::TypeInfo<Ladder>& t) {
        t.Field("rungs", &Ladder::rungs).Field("spacing", &Ladder::spacing).Field("label", &Ladder::label);
    }
};

// Registers the type during static initialisation, so these tests need no RegisterTypes call.
const engine::ComponentRegistration<Ladder> kLadder("FieldWritten.Ladder");

constexpr const char* kNode =
    R"({"name": "Wall", "components": [{"type": "FieldWritten.Ladder", "rungs": 4, "spacing": 0.5}]})";

}  // namespace

// Every way content builds a component tells it of each described field, the ones the file leaves out
// too, once the values are in and before its creation.
TEST(ContentFieldWrites, ContentTellsEveryDescribedFieldOnceBeforeCreation) {
    TempAssets assets;
    assets.Write("Level", std::string(R"({"kind": "scene", "nodes": [)") + kNode + "]}");
    assets.Write("Prefab", std::string(R"({"kind": "template", "root": )") + kNode + "}");
    TestWorld world;
    ASSERT_TRUE(engine::LoadScene("Level", world.GetScene()));
    auto made = engine::Instantiate("Prefab", world.GetScene());
    ASSERT_TRUE(made);
    auto cloned = engine::Clone(*made.Value());
    ASSERT_TRUE(cloned);

    for (Node* wall : {world.GetScene().FindRoot("Wall"), made.Value(), cloned.Value()}) {
        ASSERT_NE(wall, nullptr);
        const Ladder& ladder = *wall->GetComponent<Ladder>();
        // The label is missing from the file and still reported. The clone also lists three names,
        // not six, since heard is not a described field.
        EXPECT_THAT(ladder.heard, ElementsAre("rungs", "spacing", "label"));
        // 4 rungs * 0.5 spacing = 2, already in place when OnCreate ran.
        EXPECT_FLOAT_EQ(ladder.heightSeenOnCreate, 2.f);
    }
}

TEST(ContentFieldWrites, TheDebugPanelTellsTheFieldItSetAndNothingForARefusedValue) {
    TestWorld world;
    Ladder& ladder = world.CreateNode("Wall").AddComponent<Ladder>();
    // A plain assignment sends no notice, so height stays 0 until the panel writes spacing; then
    // it is 4 * 0.25 = 1.
    ladder.rungs = 4;

    EXPECT_EQ(DebugPanel::WriteField(ladder, "spacing", 0.25), "");
    EXPECT_THAT(ladder.heard, ElementsAre("spacing"));
    EXPECT_FLOAT_EQ(ladder.height, 1.f);

    // A refused value returns a non-empty error, where success returns an empty string.
    EXPECT_NE(DebugPanel::WriteField(ladder, "spacing", "wide"), "");
    EXPECT_THAT(ladder.heard, ElementsAre("spacing"));
}
