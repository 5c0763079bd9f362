/*
 * Pins down how nodes and components live in a world: activation through the tree, lookup by type,
 * deferred destruction, reparenting and scene unloading. Each test builds its own TestWorld and
 * drives it with Step, which runs frames. Destruction is only queued by the call and carried out
 * during a step, so the tests check the state on both sides of one. Where the order of callbacks
 * matters, Probe components write them into a journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/testing/TestWorld.h"

using engine::LogicComponent;
using engine::Node;
using engine::Ref;
using engine::testing::TestWorld;

namespace {

struct Marker : engine::Component {
    int value = 0;
};

struct OtherMarker : engine::Component {};

// Not derived from Component, so lookups and references by this type have to work through the
// component that implements it.
struct Interface {
    virtual ~Interface() = default;
    virtual int Answer() const = 0;
};

struct Implementer : LogicComponent, Interface {
    int Answer() const override { return 42; }
};

// Records every callback it receives, tagged with its name, into one shared journal.
struct Probe : LogicComponent {
    Probe(std::vector<std::string>& journal, std::string id) : journal(&journal), id(std::move(id)) {}
    // Not owned: the journal has to outlive the probe, whose last note comes from OnDestroy.
    std::vector<std::string>* journal;
    std::string id;

    void Note(const char* what) { journal->push_back(id + ":" + what); }
    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void OnDestroy() override { Note("destroy"); }
};

Probe& AddProbe(Node& node, std::vector<std::string>& journal, std::string id) {
    return node.AddComponent<Probe>(journal, std::move(id));
}

}  // namespace

TEST(ObjectModel, TreeActivationFollowsAncestors) {
    TestWorld world;
    Node& root = world.CreateNode("root");
    Node& child = root.CreateChild("child");
    Node& grandchild = child.CreateChild("grandchild");

    root.SetActive(false);
    EXPECT_FALSE(grandchild.IsActiveInTree());
    // A node's own flag is separate from its state in the tree: the grandchild stays switched on
    // itself while an inactive ancestor hides it.
    EXPECT_TRUE(grandchild.IsActiveSelf());
    // Switched off while the root is already off, so that turning the root back on shows that the
    // child kept its own flag.
    child.SetActive(false);
    root.SetActive(true);
    EXPECT_TRUE(root.IsActiveInTree());
    EXPECT_FALSE(child.IsActiveInTree());
    EXPECT_FALSE(grandchild.IsActiveInTree());
    child.SetActive(true);
    EXPECT_TRUE(grandchild.IsActiveInTree());
    // A path searched from the scene begins with the root's name, while one searched from a node
    // begins below that node.
    EXPECT_EQ(world.GetScene().Find("root/child/grandchild"), &grandchild);
    EXPECT_EQ(root.Find("child/missing"), nullptr);
}

TEST(ObjectModel, ComponentsFoundByTypeOnNodeChildrenAndAncestors) {
    TestWorld world;
    Node& root = world.CreateNode("root");
    Node& child = root.CreateChild("child");
    Node& hidden = root.CreateChild("hidden");
    auto& rootMarker = root.AddComponent<Marker>();
    auto& childMarker = child.AddComponent<Marker>();
    auto& hiddenOther = hidden.AddComponent<OtherMarker>();
    auto& implementer = child.AddComponent<Implementer>();
    hidden.SetActive(false);

    EXPECT_EQ(root.GetComponent<Marker>(), &rootMarker);
    EXPECT_EQ(root.GetComponent<OtherMarker>(), nullptr);
    // Inactive nodes are skipped unless the caller passes true.
    EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(true), &hiddenOther);
    // The upward search begins at the node itself, so the child's own marker wins over the root's.
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &childMarker);
    // The search upwards works from an inactive node too; hidden holds no Marker, so the root's is
    // found.
    EXPECT_EQ(hidden.GetComponentInParent<Marker>(), &rootMarker);
    EXPECT_EQ(root.GetComponentInChildren<Interface>(), &implementer);

    std::vector<Marker*> markers;
    root.GetComponentsInChildren(markers);
    // The result includes the starting node and lists it ahead of its children.
    EXPECT_EQ(markers, (std::vector<Marker*>{&rootMarker, &childMarker}));

    std::vector<OtherMarker*> all;
    world.GetWorld().FindComponents(all);
    EXPECT_TRUE(all.empty());
    world.GetWorld().FindComponents(all, true);
    EXPECT_EQ(all.size(), 1u);
}

TEST(ObjectModel, RefReadsNullOnlyAfterTheEndOfTheFrame) {
    TestWorld world;
    Node& node = world.CreateNode("doomed");
    auto& marker = node.AddComponent<Marker>();
    Ref<Node> nodeRef(node);
    Ref<Marker> markerRef(marker);
    // Converted from a reference to the derived type; it has to go null together with the
    // reference it came from.
    Ref<engine::Component> baseRef = markerRef;

    world.GetWorld().Destroy(node);
    // Destroy only queues the node, so references and the node itself stay usable until the frame
    // has run.
    EXPECT_TRUE(nodeRef);
    EXPECT_TRUE(node.IsDestroyQueued());
    world.Step();
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(world.GetScene().RootCount(), 0u);
}

TEST(ObjectModel, RefToAnInterfaceFollowsItsComponent) {
    TestWorld world;
    Node& node = world.CreateNode("node");
    // The reference is given nothing but the interface pointer, yet must notice when the component
    // behind it is destroyed.
    Ref<Interface> ref(static_cast<Interface*>(&node.AddComponent<Implementer>()));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Answer(), 42);
    world.GetWorld().Destroy(node);
    world.Step();
    EXPECT_FALSE(ref);
}

TEST(ObjectModel, DelayedDestroyWaitsForGameTime) {
    TestWorld world;
    Ref<Node> node(world.CreateNode("later"));
    // With steps of 0.02 s, four reach 0.08 s and leave the node alive; the fifth reaches 0.1 s
    // and destroys it.
    world.GetWorld().Destroy(*node, 0.1f);
    world.Step(4);  // 0.08 s
    EXPECT_TRUE(node);
    world.Step(1);
    EXPECT_FALSE(node);
}

TEST(ObjectModel, DestroyedSubtreeGetsDeactivateThenDestroy) {
    // Declared before the world so that it is destroyed after it, and probes can still write while
    // the world is torn down.
    std::vector<std::string> journal;
    TestWorld world;
    Node& root = world.CreateNode("root");
    AddProbe(root, journal, "a");
    AddProbe(root.CreateChild("child"), journal, "b");
    world.Step();
    // Drops the notes of the first frame, so that only the frame that destroys the tree is
    // compared.
    journal.clear();
    world.GetWorld().Destroy(root);
    world.Step();
    // Both probes still get their update, as the destruction waits for the end of the frame. The
    // whole subtree is then deactivated before any part of it is destroyed, parents first in both
    // passes.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:update", "b:update", "a:deactivate", "b:deactivate",
                                                 "a:destroy", "b:destroy"}));
}

TEST(ObjectModel, RemovedComponentLeavesItsNode) {
    TestWorld world;
    Node& node = world.CreateNode("node");
    auto& marker = node.AddComponent<Marker>();
    node.AddComponent<OtherMarker>();
    node.RemoveComponent(marker);
    // A removed component still counts until the step has run.
    EXPECT_EQ(node.ComponentCount(), 2u);
    world.Step();
    EXPECT_EQ(node.ComponentCount(), 1u);
    EXPECT_EQ(node.GetComponent<Marker>(), nullptr);
}

TEST(ObjectModel, ReparentingKeepsWorldPlacementAndRefusesCycles) {
    TestWorld world;
    Node& a = world.CreateNode("a");
    Node& b = world.CreateNode("b");
    a.SetLocalPosition({1.f, 0.f, 0.f});
    b.SetLocalPosition({0.f, 5.f, 0.f});
    b.SetLocalScale({2.f, 2.f, 2.f});
    Node& child = a.CreateChild("child");
    child.SetLocalPosition({1.f, 0.f, 0.f});

    // The child stands at 1 + 1 = 2 on x in the world. Under b, at y 5 with scale 2, its local
    // position becomes (2 / 2, (0 - 5) / 2) = (1, -2.5), and its local scale 1 / 2 = 0.5.
    child.SetParent(&b);
    EXPECT_EQ(&child.GetScene(), &world.GetScene());
    EXPECT_NEAR(child.Position().x, 2.f, 1e-5f);
    EXPECT_NEAR(child.LocalPosition().y, -2.5f, 1e-5f);
    EXPECT_NEAR(child.LocalScale().x, 0.5f, 1e-5f);

    engine::LogCapture capture;
    engine::SetLogToStderr(false);
    // The child is now under b, so this would close a loop; the call is refused with a logged
    // error and b stays a root.
    b.SetParent(&child);
    engine::SetLogToStderr(true);
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "descendant"));
}

TEST(ObjectModel, NodesKeptAcrossLoadsSurviveTheirSceneUnload) {
    TestWorld world;
    Node& kept = world.CreateNode("kept");
    kept.AddComponent<Marker>().value = 7;
    Ref<Node> gone(world.CreateNode("gone"));
    // Has to come before the unload: it moves the node into the persistent scene, while the other
    // root goes with its own.
    world.GetWorld().KeepAcrossLoads(kept);
    world.GetWorld().UnloadScene(world.GetScene());
    world.Step();
    EXPECT_FALSE(gone);
    EXPECT_EQ(world.GetWorld().SceneCount(), 0u);
    ASSERT_EQ(world.GetWorld().PersistentScene().RootCount(), 1u);
    EXPECT_EQ(world.GetWorld().FindComponent<Marker>()->value, 7);
}
