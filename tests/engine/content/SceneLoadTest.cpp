/*
 * Loads scene files into a test world and looks at the nodes, components and log that result. One
 * test follows a sound scene whose first root refers to a node in the second, which works only if
 * references are resolved after the whole tree exists. The other feeds unknown members and expects
 * warnings instead of a refusal.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/SceneLoader.h"

using engine::LogLevel;
using engine::Node;
using engine::testing::TestWorld;
using namespace content_test;

namespace {

// The holder refers forward, to a node of the second root; a counter omits its count.
constexpr const char* kLevel = R"({"kind": "scene", "nodes": [
    {"name": "Gate", "rotation": {"euler": [0, 180, 0]}, "scale": [2, 2, 2],
     "components": [{"type": "Holder", "enabled": false, "_counter": {"ref": "store"}, "_target": {"ref": "store"}}]},
    {"name": "Base", "children": [
        {"id": "store", "name": "Store", "components": [{"type": "Counter", "count": 12}, {"type": "Counter"}]}]}]})";

}  // namespace

TEST(ContentScenes, RootsComeInOrderWithReferencesAcrossRootsAndDefaultsKept) {
    RegisterTypes();
    TempAssets assets;
    assets.Write("Scenes/Level", kLevel);
    TestWorld world;
    EXPECT_EQ(world.GetScene().SourcePath(), "") << "a scene made in code has no file";
    ASSERT_TRUE(engine::LoadScene("Scenes/Level", world.GetScene()));
    EXPECT_EQ(world.GetScene().SourcePath(), "Scenes/Level") << "what its content names as its file";

    ASSERT_EQ(world.GetScene().RootCount(), 2u);
    Node& gate = world.GetScene().RootAt(0);
    Node* store = world.GetScene().Find("Base/Store");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(gate.LocalScale(), glm::vec3(2.f));
    // Half a turn about y must leave Forward at -z, so an unrotated node faces +z.
    EXPECT_NEAR(glm::distance(gate.Forward(), glm::vec3(0.f, 0.f, -1.f)), 0.f, 1e-5f);

    const Holder& holder = *gate.GetComponent<Holder>();
    EXPECT_FALSE(holder.IsEnabled());
    EXPECT_EQ(holder.target.Get(), store);
    // Store has two Counters and the reference names no component, so it must settle on the first.
    EXPECT_EQ(holder.counter.Get(), &store->ComponentAt(0));
    // A value of -2 here would mean the counter reference was still empty when OnCreate ran.
    EXPECT_EQ(holder.countSeenOnCreate, 12);  // the later root was complete before the first one's callbacks
    EXPECT_EQ(static_cast<Counter&>(store->ComponentAt(1)).count, 9);  // the constructor's value
}

TEST(ContentScenes, UnknownMembersAreWarningsNamingFileAndPointerAndTheLoadGoesOn) {
    RegisterTypes();
    TempAssets assets;
    // The returned path is kept because each warning begins with it.
    const std::string file = assets.Write("Scenes/Odd", R"({"kind": "scene", "comment": "x", "nodes": [
        {"name": "A", "colour": "red", "components": [{"type": "Counter", "_bogus": 1, "enabled": false}]}]})");
    TestWorld world;
    // The capture has to exist before the load, or the warnings would be missed.
    QuietLog log;
    ASSERT_TRUE(engine::LoadScene("Scenes/Odd", world.GetScene()));
    EXPECT_EQ(world.GetScene().RootCount(), 1u);
    EXPECT_TRUE(log.capture.Contains(LogLevel::Warning, file + ": /comment: "));
    EXPECT_TRUE(log.capture.Contains(LogLevel::Warning, file + ": /nodes/0/colour: "));
    EXPECT_TRUE(log.capture.Contains(LogLevel::Warning,
                                     file + ": /nodes/0/components/0/_bogus: Counter has no field"));
    // Counter derives from Component, not LogicComponent, so "enabled" means nothing to it and is
    // reported like an unknown member.
    EXPECT_TRUE(log.capture.Contains(LogLevel::Warning,
                                     file + ": /nodes/0/components/0/enabled: Counter is not a logic"));
}
