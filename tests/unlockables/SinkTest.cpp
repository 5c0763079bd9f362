/*
 * Runs unlockable sinks, which open once enough carried items have been delivered, in a simulated
 * scene built from JSON nodes. A test fills extraNodes first, then starts the game, loads the
 * vampire's back, moves its body into a sink's trigger and steps frames while items fly across.
 * Delivered counts and unlock states go through the save store, so a second start in the same test
 * plays the part of a restart. The checks compare what left the back, what the sink counted, what
 * its tag shows and what was saved.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/EconomyFixture.h"
#include "items/TransferTrigger.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"
#include "unlockables/UnlockableSinkObject.h"

namespace economy_test {
namespace {

using Ostravine::Lite::Utils::SaveMode;

// A sink "<id>" at `x` on the ground: its own input stack, a sink-mode transfer trigger feeding it every
// 0.1 s with 0.2 s flights, and the looks and price tag of an unlockable.
nlohmann::json SinkNode(const std::string& id, int price, const std::string& defaultState, float x,
                        const std::vector<std::string>& required = {}) {
    // Made an array up front, so a sink without prerequisites gets an empty list; a default json
    // value would be null.
    nlohmann::json prerequisites = nlohmann::json::array();
    for (const std::string& each : required) {
        prerequisites.push_back({{"ref", each}});
    }
    // The sink component must stay first, because a test below edits components[0] to break it.
    // The node's id doubles as its name, its unlockable id and the stem of its save key, so "barn"
    // keeps its count under "barn_delivered". Both _storage and the trigger's _to point back at
    // this same node's own stack.
    return {{"id", id},
            {"name", id},
            {"position", {x, 0, 0}},
            {"components",
             {{{"type", "UnlockableSinkObject"},
               {"UnlockableId", id},
               {"_id", id + "_delivered"},
               {"_defaultState", defaultState},
               {"_unlockRequirements", {{"money", price}, {"requiredToUnlock", prerequisites}}},
               {"unlockedObject", {{"ref", id + "-open"}}},
               {"lockedObject", {{"ref", id + "-closed"}}},
               {"_priceTag", {{"ref", id + "-tag"}}},
               {"_storage", {{"ref", id}, {"component", "TransportableStorage"}}}},
              {{"type", "TransportableStorage"}},
              {{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {2, 2, 2}}},
              {{"type", "TransferTrigger"},
               {"_to", {{"ref", id}, {"component", "TransportableStorage"}}},
               {"_transferMode", "Sink"}}}},
            {"children",
             {{{"id", id + "-open"}, {"name", "Open"}},
              {{"id", id + "-closed"}, {"name", "Closed"}},
              {{"id", id + "-tag"}, {"name", "Tag"}, {"components", {{{"type", "Test.FakePriceTag"}}}}}}}};
}

// The vampire as the sinks see it: a stack of blood on a body that walks into triggers.
nlohmann::json VampireNode() {
    // Starts ten units from the origin, outside the 2-unit trigger of a sink placed there, so
    // nothing is delivered until a test moves it. The body is kinematic and has no gravity, so it
    // stays where it is put.
    return {{"id", "vampire"},
            {"name", "Vampire"},
            {"tag", "Player"},
            {"position", {0, 0, -10}},
            {"components",
             {{{"type", "TransportableStorage"}, {"_maxCapacity", 20}},
              {{"type", "SphereCollider"}, {"_radius", 0.3}},
              {{"type", "RigidBody"}, {"_isKinematic", true}, {"_useGravity", false}}}}};
}

// Gives the tests short names for the sink, the back and the tag. The lookups search the current
// scene, so references taken from them should be fetched again after another start.
class SinkTest : public EconomyFixture {
protected:
    // The vampire has to be in place before a test calls Start, since the scene is built from
    // these nodes.
    SinkTest() { vampireNode = VampireNode(); }

    UnlockableSinkObject& Sink(const std::string& id) { return Find<UnlockableSinkObject>(id); }
    TransportableStorage& Back() { return Find<TransportableStorage>("Vampire"); }
    std::string Tag(const std::string& id) {
        return Scene().Find(id + "/Tag")->GetComponent<FakePriceTag>()->text;
    }
    // Needs a started game, because it creates one node per item in the live scene. The back is
    // set to hold 20, so keep the number within that.
    void Carry(int items) {
        for (int i = 0; i < items; ++i) {
            engine::Node& node = Scene().CreateNode("Blood" + std::to_string(i));
            Back().Add(&node.AddComponent<Transportable>());
        }
    }
    void WalkTo(float x, float z) { Scene().FindRoot("Vampire")->SetPosition({x, 0, z}); }
    // Set extraNodes before calling this, since it starts the game itself to have a store to write
    // to. The values count only from the next start or load. The state text is replaced as a
    // whole: for "barn" and Locked it becomes {"barn":1}, and other sinks lose their entry.
    void SaveDelivered(const std::string& sink, int count, UnlockableState state) {
        Start();
        Store().SetValue(sink + "_delivered", count, SaveMode::Force);
        Store().SetValueText(LevelManager::UNLOCKABLE_STATE_ID,
                             "{\"" + sink + "\":" + std::to_string(static_cast<int>(state)) + "}",
                             SaveMode::Force);
    }
    // One line per frame of what a person needs to see when a delivery goes wrong.
    std::string Trace(const std::string& sink) {
        return "back " + std::to_string(Back().Count()) + ", delivered " +
               std::to_string(Sink(sink).CollectedResources()) + ", in the air " +
               std::to_string(Find<TransferTrigger>(sink).QueuedSinkFlights()) + ", state " +
               std::to_string(static_cast<int>(Sink(sink).CurrentState()));
    }
};

// With 7 of 10 delivered before the restart, the barn lacks 3. Five items are carried, so three go
// in, two stay on the back, and the gate that waits for the barn is then offered.
TEST_F(SinkTest, ASinkPartlyPaidBeforeTheRestartOpensOnTheItemsItStillLacks) {
    extraNodes = {SinkNode("barn", 10, "Locked", 0), SinkNode("gate", 4, "Hidden", 5, {"barn"})};
    SaveDelivered("barn", 7, UnlockableState::Locked);
    LoadGame();
    // Both listeners are attached between loading and the first step, so the progress reported in
    // that step is caught as well.
    std::vector<std::pair<float, float>> ring;
    (void)Sink("barn").OnProgressEvent().Subscribe(
        [&](float target, float current) { ring.emplace_back(target, current); });
    // Collects the state at each notice instead of checking it there. The single Locked entry
    // expected later proves two things: the notice came once, and it came before the state changed
    // to Unlocked.
    std::vector<UnlockableState> stateDuringNotice;
    (void)Sink("barn").OnUnlocked.Subscribe(
        [&] { stateDuringNotice.push_back(Sink("barn").CurrentState()); });
    Step();
    EXPECT_EQ(Tag("barn"), "3");
    ASSERT_FALSE(ring.empty());
    EXPECT_EQ(ring.back(), std::make_pair(10.f, 7.f));

    Carry(5);
    WalkTo(0, 0);
    std::string trace;
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        trace += Trace("barn") + "\n";
    }
    // The message is captured at this point, so the trace must be complete before this line. It is
    // printed only if a check below fails.
    SCOPED_TRACE(trace);
    EXPECT_EQ(Sink("barn").CollectedResources(), 10);
    EXPECT_EQ(Back().Count(), 2);  // nothing beyond the price left the back
    EXPECT_EQ(stateDuringNotice, std::vector<UnlockableState>{UnlockableState::Locked});
    EXPECT_EQ(Sink("barn").CurrentState(), UnlockableState::Unlocked);
    EXPECT_EQ(Tag("barn"), "0");
    EXPECT_EQ(ring.back(), std::make_pair(10.f, 10.f));
    EXPECT_EQ(Saved("barn_delivered"), "10");
    // State 0 is Unlocked and 1 is Locked: the barn is open, and the gate has moved from Hidden to
    // Locked.
    EXPECT_EQ(Saved(LevelManager::UNLOCKABLE_STATE_ID), R"({"barn":0,"gate":1})");
    EXPECT_EQ(Tag("gate"), "4");
    EXPECT_TRUE(Find<TransportableStorage>("barn").SinkItems().empty());
}

// The save says Locked although the count already equals the price, 6 of 6. The count wins at
// start, and the corrected state is saved.
TEST_F(SinkTest, ASavedCountAtThePriceOpensTheSinkAtStart) {
    extraNodes = {SinkNode("barn", 6, "Locked", 0)};
    SaveDelivered("barn", 6, UnlockableState::Locked);
    Start();
    EXPECT_EQ(Sink("barn").CurrentState(), UnlockableState::Unlocked);
    EXPECT_EQ(Saved(LevelManager::UNLOCKABLE_STATE_ID), R"({"barn":0})");
    Carry(2);
    WalkTo(0, 0);
    Step(20);
    EXPECT_EQ(Back().Count(), 2);  // an open sink takes nothing more
    EXPECT_EQ(Sink("barn").CollectedResources(), 6);
}

// Goes straight to the storage, without vampire or flights, to pin down how arrivals are counted.
TEST_F(SinkTest, EveryArrivalCountsOnceWhateverTheStorageReports) {
    extraNodes = {SinkNode("barn", 5, "Locked", 0)};
    Start();
    TransportableStorage& input = Find<TransportableStorage>("barn");
    int opened = 0;
    (void)Sink("barn").OnUnlocked.Subscribe([&] { ++opened; });
    auto& first = Scene().CreateNode("First").AddComponent<Transportable>();
    auto& second = Scene().CreateNode("Second").AddComponent<Transportable>();
    input.SinkItem(first);
    input.SinkItem(first);  // the same item again is not a new arrival
    input.SinkItem(second);
    EXPECT_EQ(Sink("barn").CollectedResources(), 2);
    EXPECT_EQ(Saved("barn_delivered"), "2");
    EXPECT_EQ(Tag("barn"), "3");
    // The number passed along is ignored and each raise adds one: 2 + 3 raises = 5, which is the
    // price. Adding the 40s would give 122.
    input.OnSinkAdded.Raise(40);
    input.OnSinkAdded.Raise(40);
    input.OnSinkAdded.Raise(40);
    EXPECT_EQ(Sink("barn").CollectedResources(), 5);
    input.OnSinkAdded.Raise(1);  // an item landing after the opening still counts, and opens nothing again
    EXPECT_EQ(Sink("barn").CollectedResources(), 6);
    EXPECT_EQ(opened, 1);
    // The count is now 6 for a price of 5, yet the tag stops at 0 and does not go negative.
    EXPECT_EQ(Tag("barn"), "0");
}

// The price of 8 is above the 6 items carried, so the sink cannot open and end the transfer by
// itself.
TEST_F(SinkTest, LeavingMidFlightNeitherLosesNorDoublesAnItem) {
    extraNodes = {SinkNode("barn", 8, "Locked", 0)};
    Start();
    Carry(6);
    WalkTo(0, 0);
    std::string trace;
    int frame = 0;
    // Waits for the first queued flight instead of a fixed frame number, and gives up after 60
    // frames so a transfer that never begins cannot hang the test.
    for (; frame < 60 && Find<TransferTrigger>("barn").QueuedSinkFlights() == 0; ++frame) {
        Step();
        trace += Trace("barn") + "\n";
    }
    Step(2);
    WalkTo(0, -10);
    for (int more = 0; more < 30; ++more) {
        Step();
        trace += Trace("barn") + "\n";
    }
    SCOPED_TRACE(trace);
    EXPECT_GT(Sink("barn").CollectedResources(), 0);
    // How many items got across depends on timing, so only the sum is fixed: each of the 6 is
    // either delivered or on the back.
    EXPECT_EQ(Sink("barn").CollectedResources() + Back().Count(), 6);
    EXPECT_EQ(Find<TransferTrigger>("barn").QueuedSinkFlights(), 0);
    EXPECT_EQ(Saved("barn_delivered"), std::to_string(Sink("barn").CollectedResources()));
}

// Both faults are reported as errors naming the node, and the price tag is still filled in. Only
// the reset refuses to work, by throwing.
TEST_F(SinkTest, ASinkWithoutItsKeyOrStorageSaysSoAndStillRuns) {
    nlohmann::json broken = SinkNode("shed", 3, "Locked", 0);
    broken["components"][0]["_id"] = "";
    broken["components"][0]["_storage"] = nullptr;
    extraNodes = {broken};
    Start();
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "UnlockableSinkObject on shed: _storage is not set"));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "UnlockableSinkObject on shed: _id is empty"));
    EXPECT_EQ(Tag("shed"), "3");
    EXPECT_THROW(Sink("shed").OnReset(), std::logic_error);
}

}  // namespace
}  // namespace economy_test
