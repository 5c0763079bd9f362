/*
 * Builds node trees from template files and from live subtrees, and checks where the references in
 * each copy end up. The Templates tests write a template, instantiate it and cover placement,
 * caching, refusals and writing a tree back to a file. The Clones tests build a small tree in code
 * and copy it: references inside the tree must move to the copy, while those leading outside keep
 * their target. In both, callbacks may run only after the copy holds its values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/ContentWriter.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"

using engine::Node;
using engine::testing::TestWorld;
using namespace content_test;
using ::testing::HasSubstr;

namespace {

// A root whose Holder points at its own root and at a child's components, a second child inactive.
constexpr const char* kPeasant = R"({"kind": "template", "root": {
    "id": "root", "name": "Peasant", "tag": "Enemy", "layer": 3,
    "components": [{"type": "Holder",
        "_target": {"ref": "hand"},
        "_counter": {"ref": "hand"},
        "_scorer": {"ref": "hand", "component": "Doubler"},
        "_others": [{"ref": "root"}, {"ref": "hand"}],
        "_named": {"self": {"ref": "root"}}}],
    "children": [
        {"id": "hand", "name": "Hand", "position": [1, 0, 0],
         "components": [{"type": "Counter", "count": 4}, {"type": "Doubler", "base": 5}]},
        {"name": "Hidden", "active": false}]}})";

// Writes the template before each test, so a test may overwrite the file without affecting the
// next.
class Templates : public ::testing::Test {
protected:
    Templates() {
        RegisterTypes();
        assets.Write("Characters/Peasant", kPeasant);
    }

    // Uses EXPECT_TRUE because googletest's ASSERT macros need a function that returns void.
    Node& Make(Node* parent = nullptr) {
        auto made = engine::Instantiate("Characters/Peasant", world.GetScene(), parent);
        EXPECT_TRUE(made) << made.Error().ToString();
        return *made.Value();
    }

    TempAssets assets;
    TestWorld world;
};

// Checks the whole set of references in one copy against that copy's own nodes. A fatal failure
// here leaves only this helper, not the test that called it.
void ExpectPointsInto(Node& root) {
    Node* hand = root.FindChild("Hand");
    ASSERT_NE(hand, nullptr);
    const Holder& holder = *root.GetComponent<Holder>();
    EXPECT_EQ(holder.target.Get(), hand);
    EXPECT_EQ(holder.counter.Get(), hand->GetComponent<Counter>());
    // Doubler gives 2 * 5 = 10, where the Counter beside it would give 4.
    EXPECT_EQ(holder.scorer->Score(), 10);  // the Doubler named, not the Counter that comes first
    ASSERT_EQ(holder.others.size(), 2u);
    EXPECT_EQ(holder.others[0].Get(), &root);
    EXPECT_EQ(holder.others[1].Get(), hand);
    EXPECT_EQ(holder.named.at("self").Get(), &root);
}

}  // namespace

TEST_F(Templates, EachCopysReferencesPointAtItsOwnNodesAndComponents) {
    Node& first = Make();
    Node& second = Make();
    ExpectPointsInto(first);
    ExpectPointsInto(second);
    // Guards against two copies sharing one target.
    EXPECT_NE(first.GetComponent<Holder>()->target.Get(), second.GetComponent<Holder>()->target.Get());

    EXPECT_EQ(first.Tag(), "Enemy");
    EXPECT_EQ(first.Layer(), 3);
    EXPECT_FALSE(first.FindChild("Hidden")->IsActiveSelf());
    EXPECT_EQ(first.FindChild("Hand")->LocalPosition(), glm::vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(first.FindChild("Hand")->GetComponent<Counter>()->count, 4);
}

// The counter sits on a child, yet the root's OnCreate must already see its 4 instead of -2 for an
// empty reference or the constructor's 9.
TEST_F(Templates, CallbacksRunOnlyOnceTheWholeCopyHoldsItsValues) {
    Node& root = Make();
    EXPECT_EQ(root.GetComponent<Holder>()->countSeenOnCreate, 4);
}

// The position and rotation are in world space. With the parent at x = 10 and the root asked for
// at x = 5, the parent's offset must not be added on top.
TEST_F(Templates, APlacementIsTheRootsWorldPlacementUnderAnyParent) {
    Node& parent = world.CreateNode("Spawner");
    parent.SetLocalPosition({10.f, 0.f, 0.f});
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
    auto made = engine::Instantiate(engine::TemplateRef("Characters/Peasant"), world.GetScene(), &parent,
                                    glm::vec3(5.f, 0.f, 0.f), quarterTurn);
    ASSERT_TRUE(made) << made.Error().ToString();
    Node& root = *made.Value();
    EXPECT_EQ(root.Parent(), &parent);
    EXPECT_NEAR(glm::distance(root.Position(), glm::vec3(5.f, 0.f, 0.f)), 0.f, 1e-5f);
    // The hand sits at local (1, 0, 0); a quarter turn about y carries that to (0, 0, -1), and the
    // root's (5, 0, 0) makes it (5, 0, -1).
    EXPECT_NEAR(glm::distance(root.FindChild("Hand")->Position(), glm::vec3(5.f, 0.f, -1.f)), 0.f, 1e-5f);
}

TEST_F(Templates, ASecondInstantiationUsesTheWorldsCacheNotTheFile) {
    Make();
    // The file is ruined after the first load, so the next copy can succeed only from what the
    // world already holds.
    assets.Write("Characters/Peasant", "not json any more");
    ExpectPointsInto(Make());

    TestWorld fresh;  // another world reads the file again
    auto made = engine::Instantiate("Characters/Peasant", fresh.GetScene());
    ASSERT_FALSE(made);
    EXPECT_THAT(made.Error().message, HasSubstr("expected well-formed JSON"));
}

// The layer of the second child is wrong, so the first child is sound when the error turns up, and
// still no node may remain. The retry in the same world shows that a failed load is not cached.
TEST_F(Templates, ARefusedTemplateBuildsNothingAndACorrectedFileLoadsOnTheNextTry) {
    assets.Write("Characters/Broken",
                 R"({"kind": "template", "root": {"children": [{}, {"layer": "top"}]}})");
    auto made = engine::Instantiate("Characters/Broken", world.GetScene());
    ASSERT_FALSE(made);
    EXPECT_EQ(made.Error().pointer, "/root/children/1/layer");
    EXPECT_EQ(world.GetScene().RootCount(), 0u);

    assets.Write("Characters/Broken", R"({"kind": "template", "root": {"children": [{}, {"layer": 2}]}})");
    EXPECT_TRUE(engine::Instantiate("Characters/Broken", world.GetScene()));
}

// The parent must belong to the scene passed in. The refusal comes with no child left under the
// foreign parent.
TEST_F(Templates, AParentInAnotherSceneOrAnEmptyReferenceIsRefused) {
    Node& elsewhere = world.GetWorld().CreateScene("Other").CreateNode("Elsewhere");
    auto made = engine::Instantiate("Characters/Peasant", world.GetScene(), &elsewhere);
    ASSERT_FALSE(made);
    EXPECT_THAT(made.Error().message, HasSubstr("'Elsewhere' is in scene 'Other'"));
    EXPECT_EQ(elsewhere.ChildCount(), 0u);

    auto empty = engine::Instantiate(engine::TemplateRef(), world.GetScene());
    ASSERT_FALSE(empty);
    EXPECT_THAT(empty.Error().message, HasSubstr("empty reference"));
}

TEST_F(Templates, AWrittenTemplateInstantiatesToTheSameTree) {
    auto written = engine::WriteTemplate(Make());
    ASSERT_TRUE(written) << written.Error().ToString();
    // The writer hands out ids of its own: the hand was "hand" in the source file and is "n1"
    // here.
    EXPECT_EQ(written.Value()["root"]["components"][0]["_target"], (nlohmann::json{{"ref", "n1"}}));
    // The component is named because Hand has two that implement IScore; without the name, a
    // reader would pick the Counter.
    EXPECT_EQ(written.Value()["root"]["components"][0]["_scorer"],
              (nlohmann::json{{"ref", "n1"}, {"component", "Doubler"}}));

    ASSERT_TRUE(engine::WriteJsonFile(assets.Root() / "Written.json", written.Value()));
    auto again = engine::Instantiate("Written", world.GetScene());
    ASSERT_TRUE(again) << again.Error().ToString();
    ExpectPointsInto(*again.Value());
    // Writing the second tree must give the same JSON, which also pins the order and the generated
    // ids.
    EXPECT_EQ(engine::WriteTemplate(*again.Value()).Value(), written.Value());
}

// ---- Live subtrees ----------------------------------------------------------------------

class Clones : public ::testing::Test {
protected:
    // The node references are bound from world, so world must stay declared before them. The
    // holder gets two references inside its own subtree and one outside, to tell the two cases
    // apart.
    Clones()
        : spawner(world.CreateNode("Spawner")),
          muzzle(spawner.CreateChild("Muzzle")),
          outside(world.CreateNode("Outside")) {
        RegisterTypes();
        muzzle.AddComponent<Counter>().count = 7;
        outside.AddComponent<Doubler>().base = 1;
        Holder& holder = spawner.AddComponent<Holder>();
        holder.target = &muzzle;
        holder.counter = muzzle.GetComponent<Counter>();
        holder.scorer = outside.GetComponent<Doubler>();
        // Disabled so that the clone can be seen to carry the flag over.
        holder.SetEnabled(false);
        spawner.SetTag("Spawner");
    }

    TestWorld world;
    Node& spawner;
    Node& muzzle;
    Node& outside;
};

TEST_F(Clones, InsideReferencesPointAtTheCopyAndOutsideOnesKeepTheirTarget) {
    auto cloned = engine::Clone(spawner);
    ASSERT_TRUE(cloned) << cloned.Error().ToString();
    Node& copy = *cloned.Value();
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.Tag(), "Spawner");
    Node* copyMuzzle = copy.FindChild("Muzzle");
    ASSERT_NE(copyMuzzle, nullptr);
    ASSERT_NE(copyMuzzle, &muzzle);

    const Holder& holder = *copy.GetComponent<Holder>();
    EXPECT_EQ(holder.target.Get(), copyMuzzle);
    EXPECT_EQ(holder.counter.Get(), copyMuzzle->GetComponent<Counter>());
    EXPECT_EQ(holder.scorer.Get(), outside.GetComponent<Doubler>());
    EXPECT_FALSE(holder.IsEnabled());
    // This field is not described, so the 7 comes from the clone's own OnCreate, which runs even
    // though the holder is disabled.
    EXPECT_EQ(holder.countSeenOnCreate, 7);
    EXPECT_EQ(spawner.GetComponent<Holder>()->target.Get(), &muzzle);  // the source is untouched
}

// The copy goes under a node that is itself being copied. It must hold one Muzzle with no
// children; reading the source while adding to it could pull the copy into itself.
TEST_F(Clones, ACopyIntoItsOwnSourceCopiesTheSourceAsItWas) {
    auto cloned = engine::Clone(spawner, &muzzle);
    ASSERT_TRUE(cloned) << cloned.Error().ToString();
    Node& copy = *cloned.Value();
    EXPECT_EQ(copy.Parent(), &muzzle);
    EXPECT_EQ(copy.ChildCount(), 1u);
    EXPECT_EQ(copy.ChildAt(0).ChildCount(), 0u);
    EXPECT_EQ(copy.GetComponent<Holder>()->target.Get(), &copy.ChildAt(0));
}

// The bad component is on a child, below a root that could be copied. The two roots left are
// Spawner and Outside, so no partial copy remains.
TEST_F(Clones, AnUnregisteredComponentRefusesTheCloneAndBuildsNothing) {
    muzzle.AddComponent<Unregistered>();
    auto cloned = engine::Clone(spawner);
    ASSERT_FALSE(cloned);
    EXPECT_THAT(cloned.Error().message, HasSubstr("content_test::Unregistered on 'Muzzle' is not"));
    EXPECT_EQ(world.GetScene().RootCount(), 2u);
}
