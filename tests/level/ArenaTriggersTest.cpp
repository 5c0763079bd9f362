/*
 * Exercises the level exit, the fight area and the blood veil spawner in small scenes built from
 * inline JSON. Each test loads its nodes into a test world, then either calls a trigger's contact
 * callback directly or sends a gameplay event, and reads the outcome from nodes, colliders and
 * counters. The fixtures share one world, one captured log and one count of reload requests.
 * Component types have to be registered before a scene naming them is loaded, so the derived
 * fixtures run the base SetUp first.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "characters/CharactersTypes.h"
#include "core/GameplayEvents.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/testing/TestWorld.h"
#include "items/Collectable.h"
#include "items/ItemsTypes.h"
#include "items/TransportableStorage.h"
#include "level/BloodVeilSpawner.h"
#include "level/FightAreaTrigger.h"
#include "level/LevelEndTrigger.h"
#include "level/LevelTypes.h"
#include "player/PlayerTypes.h"
#include "player/Vampire.h"
#include "tutorial/FTUEBaseItem.h"

namespace {

using ::testing::ElementsAre;

// A tutorial step that notes when it is completed, in a list shared by all of them.
class NotedStep : public FTUEBaseItem {
public:
    void CompleteFTUE() override { completed->push_back(GetNode().Name()); }
    // Null until a test points it at a list of its own. CompleteFTUE writes through it directly,
    // so set it on each step before a trigger can complete one.
    std::vector<std::string>* completed = nullptr;
};

class ArenaPieces : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterPhysicsTypes();
        RegisterItemsTypes();
        RegisterPlayerTypes();
        RegisterLevelTypes();
        engine::RegisterComponentType<NotedStep>("Test.ArenaNotedStep");
        // The callback captures this fixture, so the handle is kept for TearDown: a subscription
        // that outlived the test would increment a counter that no longer exists.
        reloads = GameplayEvents::ReloadLevel.Subscribe([this] { ++reloaded; });
    }
    void TearDown() override { GameplayEvents::ReloadLevel.Unsubscribe(reloads); }

    // Takes the inside of the JSON node array: node objects separated by commas, without the
    // brackets. A failed load ends only this helper, not the test that called it. The closing step
    // lets the world run once before a test looks at it.
    void Load(const std::string& nodes) {
        assets.Write("Scenes/Arena", R"({"kind": "scene", "nodes": [)" + nodes + "]}");
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Arena", world.GetScene());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        world.Step();
    }
    // The name must be that of a root in the loaded scene, as the result is dereferenced at once.
    // Child nodes are reached from their root with FindChild.
    engine::Node& Root(const std::string& name) { return *world.GetScene().FindRoot(name); }
    template <class T>
    T& Get(const std::string& name) {
        return *Root(name).GetComponentInChildren<T>(true);
    }

    // Declared before the world, so the files are destroyed after it: members go in reverse order.
    content_test::TempAssets assets;
    content_test::QuietLog quiet;
    engine::testing::TestWorld world;
    engine::EventHandle reloads;
    int reloaded = 0;
};

class LevelExit : public ArenaPieces {
protected:
    void SetUp() override {
        ArenaPieces::SetUp();
        // The exit starts shut, with its collider disabled and its glow inactive. The box is 3
        // wide, so it reaches 1.5 from its middle, while the vampire stands at 1.9. That still
        // counts as being on it, and the test at 2.0 does not, which pins the limit between the
        // two.
        Load(R"({"id": "exit", "name": "Exit", "components": [
                   {"type": "BoxCollider", "enabled": false, "_isTrigger": true, "_size": [3, 2, 3]},
                   {"type": "LevelEndTrigger", "_collider": {"ref": "exit"}, "_childObjects": [{"ref": "glow"}]}],
                 "children": [{"id": "glow", "name": "Glow", "active": false}]},
                {"name": "Vampire", "position": [1.9, 0, 0], "components": [
                   {"type": "CapsuleCollider"}, {"type": "Vampire"}]})");
    }
    // Calls the contact callback by hand, once per pretended physics step. It therefore reaches
    // the trigger even while the exit's collider is disabled, which physics would not do.
    void Stay(int steps) {
        for (int i = 0; i < steps; ++i) {
            Get<LevelEndTrigger>("Exit").OnContactStay(Get<engine::Collider>("Exit"),
                                                       Get<engine::Collider>("Vampire"));
        }
    }
};

TEST_F(LevelExit, IsShutUntilTheBattleIsOverThenCompletesTheLevelOnceForAVampireStandingOnIt) {
    // With contacts delivered in spite of the disabled collider, a count of zero shows that the
    // trigger itself refuses before the win.
    Stay(3);
    EXPECT_EQ(reloaded, 0);
    GameplayEvents::SendBattleOverAction();
    EXPECT_TRUE(Get<engine::Collider>("Exit").IsEnabled());
    EXPECT_TRUE(Root("Exit").FindChild("Glow")->IsActiveSelf());
    // A vampire standing still is reported on every step, so ten contacts must give one reload,
    // not ten.
    Stay(10);
    EXPECT_EQ(reloaded, 1);
}

TEST_F(LevelExit, AVampireTwoMetresAwayIsNotOnIt) {
    Root("Vampire").SetPosition({2.f, 0.f, 0.f});
    GameplayEvents::SendBattleOverAction();
    Stay(3);
    EXPECT_EQ(reloaded, 0);
}

// Going home closes the exit; once the battle is won it must still work on the way back.
TEST_F(LevelExit, StaysOpenAfterTheWinWhenThePlayerGoesHomeAndWorksOnceOnTheWayBack) {
    GameplayEvents::SendBattleOverAction();
    // Passing false asks for the exit to shut. After the win the request must leave both the
    // collider and CanJump as they were.
    Get<LevelEndTrigger>("Exit").ToggleLevelEndTrigger(false);
    EXPECT_TRUE(Get<engine::Collider>("Exit").IsEnabled());
    EXPECT_TRUE(Get<LevelEndTrigger>("Exit").CanJump());
    Stay(5);
    EXPECT_EQ(reloaded, 1);
}

// The counterpart of the test above: the same call with false does shut the exit as long as no
// battle-over event has been sent, even if it was toggled on just before.
TEST_F(LevelExit, BeforeTheWinGoingHomeKeepsItShut) {
    Get<LevelEndTrigger>("Exit").ToggleLevelEndTrigger(true);
    Get<LevelEndTrigger>("Exit").ToggleLevelEndTrigger(false);
    EXPECT_FALSE(Get<engine::Collider>("Exit").IsEnabled());
    EXPECT_FALSE(Root("Exit").FindChild("Glow")->IsActiveSelf());
    Stay(3);
    EXPECT_EQ(reloaded, 0);
}

TEST_F(ArenaPieces, TheFightAreaCompletesItsStepsLastFirstForTheVampiresBodyAlone) {
    // The Vampire component sits on the root and the colliders on its children, so the area has to
    // recognise the body from a child's collider. The cow has a solid capsule but no Vampire, and
    // Sense belongs to the vampire but is itself a trigger; neither may complete a step.
    Load(R"({"id": "area", "name": "Area", "components": [
               {"type": "BoxCollider", "_isTrigger": true, "_size": [10, 2, 10]},
               {"type": "FightAreaTrigger", "items": [{"ref": "first"}, {"ref": "second"}]}]},
            {"id": "first", "name": "First", "components": [{"type": "Test.ArenaNotedStep"}]},
            {"id": "second", "name": "Second", "components": [{"type": "Test.ArenaNotedStep"}]},
            {"name": "Vampire", "components": [{"type": "Vampire"}], "children": [
               {"name": "Body", "components": [{"type": "CapsuleCollider"}]},
               {"name": "Sense", "components": [{"type": "SphereCollider", "_isTrigger": true}]}]},
            {"name": "Cow", "components": [{"type": "CapsuleCollider"}]})");
    std::vector<std::string> completed;
    Get<NotedStep>("First").completed = &completed;
    Get<NotedStep>("Second").completed = &completed;
    auto& area = Get<FightAreaTrigger>("Area");
    auto& own = Get<engine::Collider>("Area");
    area.OnContactEnter(own, *Root("Vampire").FindChild("Sense")->GetComponent<engine::Collider>());
    area.OnContactEnter(own, Get<engine::Collider>("Cow"));
    EXPECT_THAT(completed, ElementsAre());
    area.OnContactEnter(own, *Root("Vampire").FindChild("Body")->GetComponent<engine::Collider>());
    // The items are listed as first, second, and are completed from the end of the list.
    EXPECT_THAT(completed, ElementsAre("Second", "First"));
}

class Veils : public ArenaPieces {
protected:
    void SetUp() override {
        ArenaPieces::SetUp();
        // Drop rests at a local height of 0.25, the position the reuse test expects to find again.
        // The Plain template has no BloodCollectable and serves the error case.
        assets.Write("Veils/Blood",
                     R"({"kind": "template", "root": {"id": "veil", "name": "Veil", "components": [
            {"type": "SphereCollider", "_isTrigger": true},
            {"type": "BloodCollectable", "_collider": {"ref": "veil"}}],
            "children": [{"name": "Drop", "position": [0, 0.25, 0]}]}})");
        assets.Write("Veils/Plain", R"({"kind": "template", "root": {"name": "Plain"}})");
    }
    // Expects one of the template paths written in SetUp. The _amount of 2 is smaller than the
    // three veils one test drops, so a drop is not limited to that number. Other is a collectable
    // outside the spawner, and Back has room for 3.
    void LoadSpawner(const char* prefab) {
        Load(std::string(R"({"name": "Veils", "components": [{"type": "BloodVeilSpawner", "_amount": 2,
                 "_offset": [0, 0.5, 0], "_vampireStorage": {"ref": "back"}, "_bloodVeilPrefab": {"template": ")") +
             prefab + R"("}}]}, {"name": "Other", "components": [{"type": "BloodCollectable"}]},
             {"id": "back", "name": "Back", "components": [{"type": "TransportableStorage", "_maxCapacity": 3},
                 {"type": "VampireStorage", "_storage": {"ref": "back"}}]})");
    }
    // Veils waiting in the pool are inactive children of the spawner's node, so the active
    // children are the ones lying in the arena. The result is a snapshot: a veil collected later
    // stays in it.
    std::vector<engine::Node*> ActiveVeils() {
        std::vector<engine::Node*> active;
        engine::Node& pool = Root("Veils");
        for (std::size_t i = 0; i < pool.ChildCount(); ++i) {
            if (pool.ChildAt(i).IsActiveSelf()) {
                active.push_back(&pool.ChildAt(i));
            }
        }
        return active;
    }
};

TEST_F(Veils, ADropLaysOutAsManyVeilsAtItsPlaceAndACollectedOneAloneGoesBack) {
    LoadSpawner("Veils/Blood");
    GameplayEvents::SendDropBloodAction(3, {2.f, 0.f, 7.f});
    const std::vector<engine::Node*> veils = ActiveVeils();
    ASSERT_EQ(veils.size(), 3u);
    for (engine::Node* veil : veils) {
        // The drop point (2, 0, 7) plus the spawner's offset (0, 0.5, 0) gives (2, 0.5, 7), the
        // same for all three.
        EXPECT_EQ(veil->Position(), glm::vec3(2.f, 0.5f, 7.f));
        EXPECT_TRUE(veil->GetComponent<engine::Collider>()->IsEnabled());
    }
    veils[1]->GetComponent<BloodCollectable>()->CollectItem();
    EXPECT_FALSE(veils[1]->IsActiveSelf());
    EXPECT_TRUE(veils[0]->IsActiveSelf());
    EXPECT_TRUE(veils[2]->IsActiveSelf());
    EXPECT_EQ(Get<BloodVeilSpawner>("Veils").OutstandingCount(), 2u);
}

TEST_F(Veils, SomebodyElsesPickupIsNotTakenIntoThePool) {
    LoadSpawner("Veils/Blood");
    // Compared with itself afterwards, so the test does not depend on how many veils the pool
    // prepares.
    const std::size_t idle = Get<BloodVeilSpawner>("Veils").IdleCount();
    Get<BloodCollectable>("Other").CollectItem();
    EXPECT_EQ(Root("Other").Parent(), nullptr);
    EXPECT_TRUE(Root("Other").IsActiveSelf());
    EXPECT_EQ(Get<BloodVeilSpawner>("Veils").IdleCount(), idle);
}

// A veil that flew to the vampire comes back out of the pool looking like a fresh one.
TEST_F(Veils, AReusedVeilIsLaidOutAsTheTemplateWas) {
    LoadSpawner("Veils/Blood");
    GameplayEvents::SendDropBloodAction(1, {0.f, 0.f, 0.f});
    engine::Node* veil = ActiveVeils().at(0);
    // Stands in for the flight, which leaves the drop far from its place in the template.
    veil->ChildAt(0).SetPosition({9.f, 9.f, 9.f});
    veil->GetComponent<BloodCollectable>()->CollectItem();
    GameplayEvents::SendDropBloodAction(1, {4.f, 0.f, 0.f});
    ASSERT_EQ(ActiveVeils().size(), 1u);
    // Compared in local space, because the veil itself now lies at (4, 0.5, 0).
    EXPECT_EQ(ActiveVeils()[0]->ChildAt(0).LocalPosition(), glm::vec3(0.f, 0.25f, 0.f));
    EXPECT_TRUE(ActiveVeils()[0]->ChildAt(0).IsActiveSelf());
}

// Blood touched with a full back would be lost: no more veils can be touched than there is room for.
TEST_F(Veils, LieUntouchableWhileTheVampiresBackIsFull) {
    LoadSpawner("Veils/Blood");
    GameplayEvents::SendDropBloodAction(2, {0.f, 0.f, 0.f});
    // A capacity of 0 makes the empty storage count as full. The step that follows gives the
    // spawner its chance to notice.
    Get<TransportableStorage>("Back").SetMaxCapacity(0);
    world.Step();
    // No step follows this drop, so a veil laid out while the back is full must be untouchable
    // from the start.
    GameplayEvents::SendDropBloodAction(1, {1.f, 0.f, 0.f});
    ASSERT_EQ(ActiveVeils().size(), 3u);
    for (engine::Node* veil : ActiveVeils()) {
        EXPECT_FALSE(veil->GetComponent<engine::Collider>()->IsEnabled());
    }
    Get<TransportableStorage>("Back").SetMaxCapacity(3);
    world.Step();
    for (engine::Node* veil : ActiveVeils()) {
        EXPECT_TRUE(veil->GetComponent<engine::Collider>()->IsEnabled());
    }
    // Room for one: two veils touched in one step would both fly to it.
    Get<TransportableStorage>("Back").SetMaxCapacity(1);
    world.Step();
    int open = 0;
    for (engine::Node* veil : ActiveVeils()) {
        open += veil->GetComponent<engine::Collider>()->IsEnabled() ? 1 : 0;
    }
    EXPECT_EQ(open, 1);
}

TEST_F(Veils, ATemplateWithoutABloodCollectableIsOneErrorAndDropsNothing) {
    LoadSpawner("Veils/Plain");
    GameplayEvents::SendDropBloodAction(2, {0.f, 0.f, 0.f});
    EXPECT_TRUE(ActiveVeils().empty());
    // Counts errors from the loading as well as from the drop, so the complaint may not be
    // repeated for each veil asked for.
    int errors = 0;
    for (const auto& line : quiet.capture.Lines()) {
        errors += line.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "\"Veils/Plain\" has no BloodCollectable"));
}

}  // namespace
