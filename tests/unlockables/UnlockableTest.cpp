/*
 * Checks how unlockables move from Hidden to Locked to Unlocked, by direct calls, through the game
 * manager and by walking into triggers. Each test describes its nodes as JSON, starts the game,
 * then compares live states, shown looks, price tags and the saved state map. That map stores
 * states as numbers: 0 Unlocked, 1 Locked, 2 Hidden, 3 Default. Opening one unlockable makes those
 * that require it reconsider whether they should be offered, and starting again within a test
 * stands for a restart.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EconomyFixture.h"
#include "engine/physics/RigidBody.h"
#include "unlockables/UnlockableObject.h"

namespace economy_test {
namespace {

using Ostravine::Lite::Utils::SaveMode;

// An unlockable node "<id>" (unlockable id `unlockableId`, or the same) with its open and closed looks
// and a price tag as children.
nlohmann::json UnlockableNode(const std::string& id, int price, const std::string& defaultState,
                              const std::vector<std::string>& required = {}, std::string unlockableId = "") {
    // Starts as an array so that an empty list of prerequisites is written as [] and not as null.
    nlohmann::json prerequisites = nlohmann::json::array();
    for (const std::string& each : required) {
        prerequisites.push_back({{"ref", each}});
    }
    // Prerequisites and the looks refer to node ids, while the registry and the game manager go by
    // UnlockableId. Keeping the two apart lets a test give two nodes the same unlockable id and
    // still find each of them by its own name.
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", "UnlockableObject"},
               {"UnlockableId", unlockableId.empty() ? id : unlockableId},
               {"_defaultState", defaultState},
               {"_unlockRequirements", {{"money", price}, {"requiredToUnlock", prerequisites}}},
               {"unlockedObject", {{"ref", id + "-open"}}},
               {"lockedObject", {{"ref", id + "-closed"}}},
               {"_priceTag", {{"ref", id + "-tag"}}}}}},
            {"children",
             {{{"id", id + "-open"}, {"name", "Open"}},
              {{"id", id + "-closed"}, {"name", "Closed"}},
              {{"id", id + "-tag"}, {"name", "Tag"}, {"components", {{{"type", "Test.FakePriceTag"}}}}}}}};
}

// The helpers take the node's name, not its unlockable id; the two differ in tests that pass the
// last argument of UnlockableNode. The looks are read by their own active flag, whatever their
// parents' state.
class UnlockableTest : public EconomyFixture {
protected:
    UnlockableObject& Unlockable(const std::string& id) { return Find<UnlockableObject>(id); }
    bool OpenShown(const std::string& id) { return Scene().Find(id + "/Open")->IsActiveSelf(); }
    bool ClosedShown(const std::string& id) { return Scene().Find(id + "/Closed")->IsActiveSelf(); }
    std::string Tag(const std::string& id) {
        return Scene().Find(id + "/Tag")->GetComponent<FakePriceTag>()->text;
    }
};

// The chain costs 3 for A and then 7 for B, which stays Hidden until A is open.
TEST_F(UnlockableTest, PayingTheFirstOfAChainOffersTheNextWithItsPrice) {
    extraNodes = {UnlockableNode("A", 3, "Locked"), UnlockableNode("B", 7, "Hidden", {"A"})};
    listedUnlockables = {"A", "B"};
    Start();
    EXPECT_EQ(Saved(LevelManager::UNLOCKABLE_STATE_ID), R"({"A":1,"B":2})");
    EXPECT_EQ(Tag("A"), "3");
    EXPECT_FALSE(OpenShown("A"));
    EXPECT_TRUE(ClosedShown("A"));
    // A hidden unlockable shows not even its closed look, and its price tag has not been written
    // yet.
    EXPECT_FALSE(ClosedShown("B"));
    EXPECT_EQ(Tag("B"), "untouched");

    Manager().SetMoney(2);  // one below the price
    // Read after SetMoney, so any difference found below can only come from the refused Unlock,
    // which must leave the save as it was.
    const auto before = ReadFile("SaveData");
    Unlockable("A").Unlock();
    EXPECT_EQ(Unlockable("A").CurrentState(), UnlockableState::Locked);
    EXPECT_EQ(ReadFile("SaveData"), before);

    // Paying A takes 10 - 3 = 7. That would cover B's price exactly, but B only becomes Locked: it
    // is offered, not bought.
    Manager().SetMoney(10);
    Manager().CheckUnlock("A");
    EXPECT_EQ(Manager().Money(), 7);
    EXPECT_EQ(Saved(LevelManager::UNLOCKABLE_STATE_ID), R"({"A":0,"B":1})");
    EXPECT_TRUE(OpenShown("A"));
    EXPECT_FALSE(ClosedShown("A"));
    EXPECT_TRUE(ClosedShown("B"));
    EXPECT_EQ(Tag("B"), "7");

    Unlockable("A").Unlock();  // already open: the price is not taken again
    EXPECT_EQ(Manager().Money(), 7);
}

// A is free, so it can be opened without giving the player money first. B's offer must survive the
// restart along with A's opening.
TEST_F(UnlockableTest, ARestartBringsTheChainBackAsItWasLeft) {
    extraNodes = {UnlockableNode("A", 0, "Locked"), UnlockableNode("B", 7, "Hidden", {"A"})};
    Start();
    Unlockable("A").Unlock();
    Start();
    EXPECT_EQ(Unlockable("A").CurrentState(), UnlockableState::Unlocked);
    EXPECT_TRUE(OpenShown("A"));
    EXPECT_EQ(Unlockable("A").OnStateChanged.Count(), 1u);  // B listens; the registry does not
    EXPECT_EQ(Unlockable("B").CurrentState(), UnlockableState::Locked);
    EXPECT_EQ(Tag("B"), "7");
}

// The first start only provides a store to write to. The saved text then pairs an open A with a
// still hidden B, so no change of A's state will come to wake B, and B has to look at its
// prerequisites itself while starting.
TEST_F(UnlockableTest, AHiddenOneWhosePrerequisitesAreAlreadyOpenIsOfferedAtStart) {
    extraNodes = {UnlockableNode("A", 0, "Locked"), UnlockableNode("B", 7, "Hidden", {"A"})};
    Start();
    Store().SetValueText(LevelManager::UNLOCKABLE_STATE_ID, R"({"A":0,"B":2})", SaveMode::Force);
    Start();
    EXPECT_EQ(Unlockable("B").CurrentState(), UnlockableState::Locked);
    EXPECT_EQ(Saved(LevelManager::UNLOCKABLE_STATE_ID), R"({"A":0,"B":1})");
}

// B needs both A and C. Opening A alone leaves it Hidden; paying 5 for C completes the set and
// moves it to Locked.
TEST_F(UnlockableTest, OneClosedPrerequisiteKeepsItHidden) {
    extraNodes = {UnlockableNode("A", 0, "Locked"), UnlockableNode("C", 5, "Locked"),
                  UnlockableNode("B", 7, "Hidden", {"A", "C"})};
    Start();
    Unlockable("A").Unlock();
    EXPECT_EQ(Unlockable("B").CurrentState(), UnlockableState::Hidden);
    EXPECT_FALSE(Unlockable("B").ShouldBeVisible());
    Manager().SetMoney(5);
    Unlockable("C").Unlock();
    EXPECT_EQ(Unlockable("B").CurrentState(), UnlockableState::Locked);
}

// Covers a second node with an id already taken, a default state that is not allowed, and lookups
// of an unknown id.
TEST_F(UnlockableTest, BadRegistrationsAreWarnedAndLeftAlone) {
    extraNodes = {UnlockableNode("A", 1, "Locked"), UnlockableNode("Twin", 4, "Hidden", {}, "A"),
                  UnlockableNode("D", 1, "Default")};
    Start();
    // Counted instead of searched for, because the warning must appear exactly once.
    int duplicates = 0;
    for (const auto& line : _log.Lines()) {
        duplicates += line.text == "Unlockable A already exists!" ? 1 : 0;
    }
    EXPECT_EQ(duplicates, 1);
    EXPECT_TRUE(Scene().Find("Twin/Open")->IsActiveSelf());  // never initialised: as the scene shows it
    // The first node keeps the id; the twin does not replace it in the registry.
    EXPECT_EQ(Registry().GetUnlockable("A"), &Unlockable("A"));

    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "Unlockable default state should not be Default!"));
    // The wrong default is warned about but not corrected: D stays in Default and is saved as 3.
    EXPECT_EQ(Unlockable("D").CurrentState(), UnlockableState::Default);
    EXPECT_EQ(Saved(LevelManager::UNLOCKABLE_STATE_ID), R"({"A":1,"D":3})");

    // An unknown id gives a null pointer and a warning, so callers must check the result before
    // using it.
    EXPECT_EQ(Registry().GetUnlockable("nope"), nullptr);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "Unlockable nope does not exist!"));
    EXPECT_FALSE(Registry().IsUnlocked("nope"));
}

// A1 and A2 share the id "shop" at prices 3 and 2. Questions about the id are answered by A1, the
// first one listed, while paying reaches both.
TEST_F(UnlockableTest, TheGameManagerAnswersForItsListedUnlockablesById) {
    extraNodes = {UnlockableNode("gate", 0, "Locked"), UnlockableNode("A1", 3, "Hidden", {"gate"}, "shop"),
                  UnlockableNode("A2", 2, "Locked", {}, "shop")};
    listedUnlockables = {"A1", "A2", "gate"};
    Start();
    GameManager& manager = Manager();
    EXPECT_EQ(manager.GetUnlockCost("shop"), 3);  // the first match
    // A2 is Locked and could be bought, but A1 comes first and is still hidden behind the gate, so
    // the answer is no.
    EXPECT_FALSE(manager.IsAvailable("shop"));
    // An unknown id costs -1, which keeps it apart from a free unlockable at 0.
    EXPECT_EQ(manager.GetUnlockCost("nope"), -1);
    EXPECT_FALSE(manager.IsUnlocked("nope"));
    EXPECT_FALSE(manager.IsAvailable("nope"));

    manager.CheckUnlock("gate");
    EXPECT_TRUE(manager.IsUnlocked("gate"));
    EXPECT_TRUE(manager.IsAvailable("shop"));
    // Exactly enough for both: 5 - 3 - 2 = 0.
    manager.SetMoney(5);
    manager.CheckUnlock("shop");  // both carry the id: both are paid
    EXPECT_TRUE(manager.IsUnlocked("shop"));
    EXPECT_EQ(Find<UnlockableObject>("A2").CurrentState(), UnlockableState::Unlocked);
    EXPECT_EQ(manager.Money(), 0);
}

// Tries two layouts. The gate has its collider and UnlockTrigger on one node; the other has the
// collider on a child, whose TriggerNotifyUnlockable passes the entry on to the parent's
// UnlockTrigger.
TEST_F(UnlockableTest, ThePlayerWalkingIntoTheTriggerOpensAFreeOne) {
    nlohmann::json gate = UnlockableNode("gate", 0, "Locked");
    gate["components"].push_back({{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {2, 2, 2}}});
    gate["components"].push_back({{"type", "UnlockTrigger"}});
    nlohmann::json notify = UnlockableNode("side", 0, "Locked");
    notify["children"].push_back({{"name", "Porch"},
                                  {"position", {0, 0, 3}},
                                  {"components",
                                   {{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {1, 2, 1}}},
                                    {{"type", "TriggerNotifyUnlockable"}}}}});
    notify["components"].push_back({{"type", "UnlockTrigger"}});
    notify["position"] = {10, 0, 0};
    // Builds the same body for both walkers, so only the tag can explain why one opens the gate
    // and the other does not.
    auto walker = [](const std::string& name, const std::string& tag, glm::vec3 at) {
        return nlohmann::json{{"name", name},
                              {"tag", tag},
                              {"position", {at.x, at.y, at.z}},
                              {"components",
                               {{{"type", "SphereCollider"}, {"_radius", 0.3}},
                                {{"type", "RigidBody"}, {"_isKinematic", true}, {"_useGravity", false}}}}};
    };
    extraNodes = {gate, notify, walker("Cow", "unit", {0, 0, 5}), walker("Hero", "Player", {0, 0, 5})};
    Start();
    Step(2);
    // Both walkers start at z 5, outside the gate's box. Stopping here if it is already open keeps
    // the later checks meaningful.
    ASSERT_EQ(Unlockable("gate").CurrentState(), UnlockableState::Locked);

    Scene().FindRoot("Cow")->SetPosition({0, 0, 0});  // not the player: nothing opens
    Step(3);
    EXPECT_EQ(Unlockable("gate").CurrentState(), UnlockableState::Locked);
    Scene().FindRoot("Hero")->SetPosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(Unlockable("gate").CurrentState(), UnlockableState::Unlocked);

    // The parent stands at x 10 and the porch 3 further along z, which gives (10, 0, 3).
    Scene().FindRoot("Hero")->SetPosition({10, 0, 3});  // the porch of the other one
    Step(3);
    EXPECT_EQ(Unlockable("side").CurrentState(), UnlockableState::Unlocked);
}

}  // namespace
}  // namespace economy_test
