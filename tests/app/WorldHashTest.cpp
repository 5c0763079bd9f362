#include "app/WorldHash.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

// Two nodes, one under the other, and the money: the least a digest must see.
struct SmallWorld {
    SmallWorld()
        : parent(world.CreateScene("hash test").CreateNode("Parent")),
          child(parent.CreateChild("Child")),
          manager(parent.AddComponent<GameManager>()) {}

    engine::World world;
    engine::Node& parent;
    engine::Node& child;
    GameManager& manager;
};

// Every change the game could make in a frame, however small, gives another digest; the same world
// gives the same one.
TEST(WorldHashTest, AnyChangeOfTheWorldChangesTheDigest) {
    const struct {
        const char* change;
        std::function<void(SmallWorld&)> apply;
    } cases[] = {
        {"nothing", [](SmallWorld&) {}},
        {"a child moved by one float step",
         [](SmallWorld& w) {
             w.child.SetLocalPosition({0.f, 0.f, std::nextafter(0.f, 1.f)});
         }},
        {"a rotation", [](SmallWorld& w) { w.child.SetLocalRotation(glm::quat(0.f, 1.f, 0.f, 0.f)); }},
        {"a scale",
         [](SmallWorld& w) {
             w.parent.SetLocalScale({1.f, 2.f, 1.f});
         }},
        {"a node switched off", [](SmallWorld& w) { w.child.SetActive(false); }},
        {"a new node", [](SmallWorld& w) { w.child.CreateChild("Child"); }},
        {"a node in the persistent scene",
         [](SmallWorld& w) { w.world.PersistentScene().CreateNode("Kept"); }},
        {"the money", [](SmallWorld& w) { w.manager.SetMoney(1); }},
    };
    std::set<std::uint64_t> seen;
    for (const auto& c : cases) {
        SmallWorld world;
        c.apply(world);
        EXPECT_TRUE(seen.insert(WorldHash::Of(world.world)).second) << c.change;
    }
    SmallWorld a;
    SmallWorld b;
    EXPECT_EQ(WorldHash::Of(a.world), WorldHash::Of(b.world));
}

}  // namespace
