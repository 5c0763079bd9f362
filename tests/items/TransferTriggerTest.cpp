/*
 * Drives transfer triggers by hand and through a physics volume, and follows items from one stack
 * through the air to another stack or into a sink. A trigger has one end assigned, and the storage
 * passed to TryTransfer becomes the other. A started item leaves its source at once and holds room
 * at the destination until it lands, so many checks come before any frame is stepped. Time then
 * advances in frames of 0.02 s, and events on the trigger and the storages count what started,
 * landed or was handed over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemsFixture.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "items/TransferTrigger.h"

namespace items_test {
namespace {

// Counts the calls wired into a trigger's events that reach it.
struct FullLamp : engine::Component {
    // Only calls with true are counted, so a later false leaves the number as it is.
    int lit = 0;
    void SetLit(bool on) { lit += on ? 1 : 0; }
    // Publishes SetLit under a name, which is how a test wires it into a trigger's event by
    // string.
    static void Describe(engine::TypeInfo<FullLamp>& t) { t.Operation("SetLit", &FullLamp::SetLit); }
};
const engine::ComponentRegistration<FullLamp> kFullLamp("ItemsTest.FullLamp");

class TransferTest : public ItemsTest {
protected:
    // Either end may be null. With From set, the storage given to TryTransfer is the destination;
    // with To set, it is the source; with neither, the trigger logs an error and refuses.
    TransferTrigger& MakeTrigger(TransferType mode, TransportableStorage* from, TransportableStorage* to,
                                 Mode accept = Mode::All) {
        auto& trigger = world.CreateNode("Trigger").AddComponent<TransferTrigger>();
        trigger.SetTransferMode(mode);
        trigger.SetAcceptMode(accept);
        trigger.SetFrom(from);
        trigger.SetTo(to);
        return trigger;
    }
    // Turns items into node names so that a failed comparison prints readable lists; a null item
    // becomes a placeholder instead of being dereferenced.
    std::vector<std::string> names(const std::vector<Transportable*>& items) {
        std::vector<std::string> out;
        for (const Transportable* item : items) {
            out.push_back(item ? item->GetNode().Name() : "<none>");
        }
        return out;
    }
};

TEST_F(TransferTest, PickUpRefusesWhenStackedPlusFlyingFillTheDestination) {
    TransportableStorage& pile = MakeStorage("Pile", 20);
    TransportableStorage& back = MakeStorage("Back", 4, {3.f, 0.f, 0.f});
    Fill(pile, 5, "pile");
    Fill(back, 3, "back");
    // The destination has 3 of 4 places taken, so exactly one flight fits.
    TransferTrigger& trigger = MakeTrigger(TransferType::Drop, &pile, nullptr);
    bool fullHeard = false;
    (void)trigger.OnDestinationCapacityMax.Subscribe([&](bool full) { fullHeard = full; });
    FullLamp& lamp = world.CreateNode("Lamp").AddComponent<FullLamp>();
    ASSERT_TRUE(trigger.OnDestinationCapacityMax.Wire(lamp, "SetLit"));

    EXPECT_TRUE(trigger.TryTransfer(&back));
    // No frame has been stepped yet, so the event fires when the flight starts and not when the
    // item lands.
    EXPECT_TRUE(fullHeard) << "the flight filled the destination";
    EXPECT_EQ(lamp.lit, 1) << "and the call wired into the event heard it too";
    EXPECT_FALSE(trigger.TryTransfer(&back)) << "3 stacked + 1 in the air = 4";
    // The item in the air has already left the pile, and the refused second try took nothing: 5 -
    // 1 = 4.
    EXPECT_EQ(pile.Count(), 4);
    EXPECT_EQ(trigger.Destination(), &back);
}

TEST_F(TransferTest, AcceptModeLooksOnlyAtTheTopItem) {
    struct Case {
        Mode mode;
        bool topSellable;
        bool moves;
    };
    for (const Case& c : {Case{Mode::All, false, true}, Case{Mode::OnlySellable, false, false},
                          Case{Mode::OnlySellable, true, true}, Case{Mode::OnlyNonSellable, true, false},
                          Case{Mode::OnlyNonSellable, false, true}}) {
        TransportableStorage& source = MakeStorage("Source", 4);
        TransportableStorage& sink = MakeStorage("Sink", 4);
        // The items below get the opposite flag to the top one, so looking at any other item would
        // give the wrong answer in every case that filters.
        Fill(source, 2, "below", !c.topSellable);
        source.Add(&MakeItem("top", c.topSellable));
        TransferTrigger& trigger = MakeTrigger(TransferType::Drop, nullptr, &sink, c.mode);
        EXPECT_EQ(trigger.TryTransfer(&source), c.moves) << static_cast<int>(c.mode) << " " << c.topSellable;
        // Three items were stacked; a refusal must leave all of them in place.
        EXPECT_EQ(source.Count(), c.moves ? 2 : 3);
    }
}

TEST_F(TransferTest, DropFlightsLandInStartOrderInTheirReservedSlots) {
    TransportableStorage& pile = MakeStorage("Pile", 10);
    TransportableStorage& back = MakeStorage("Back", 10, {4.f, 0.f, 0.f});
    Fill(pile, 2, "pile");
    TransferTrigger& trigger = MakeTrigger(TransferType::Drop, &pile, nullptr);
    std::vector<Transportable*> landed;
    int removed = 0;
    (void)trigger.OnItemTransferred.Subscribe([&](Transportable* item) { landed.push_back(item); });
    (void)trigger.OnItemRemoved.Subscribe([&] { ++removed; });

    // The slot is reserved at the start of the flight, in the order of the calls, and the pile
    // gives up its top item first.
    ASSERT_TRUE(trigger.TryTransfer(&back));  // pile1, slot 0
    world.StepSeconds(0.1);
    ASSERT_TRUE(trigger.TryTransfer(&back));  // pile0, slot 1
    EXPECT_EQ(back.IncomingCount(), 2);
    world.StepSeconds(0.1);
    // A flight takes 0.2 s, or ten frames. The second one started 0.1 s later and is only halfway
    // here.
    EXPECT_EQ(names(landed), (std::vector<std::string>{"pile1"})) << "0.2 s after its start";
    world.StepSeconds(0.1);

    EXPECT_EQ(names(landed), (std::vector<std::string>{"pile1", "pile0"}));
    EXPECT_EQ(removed, 2);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.StackedItems()[0]->GetNode().Name(), "pile1");
    // Slot 1 lies one unit up, on top of the item in slot 0.
    EXPECT_EQ(back.StackedItems()[1]->GetNode().LocalPosition(), glm::vec3(0.f, 1.f, 0.f));
    // The count still says 2 with nothing in the air, so it covers stacked items as well as flying
    // ones. Subtracting the stacked count would give the flights alone.
    EXPECT_EQ(back.IncomingCount(), 2);
    EXPECT_EQ(trigger.QueuedDropFlights(), 0);
}

TEST_F(TransferTest, FlightFollowsTheArcAboveAMovingTarget) {
    TransportableStorage& pile = MakeStorage("Pile", 10);
    TransportableStorage& back = MakeStorage("Back", 10, {4.f, 0.f, 0.f});
    Fill(pile, 2, "pile");
    // Taken before the transfer, because afterwards the pile's next item is a different one.
    Transportable& flying = *pile.PeekNext();  // stands at (0, 1, 0)
    TransferTrigger& trigger = MakeTrigger(TransferType::Drop, &pile, nullptr);
    ASSERT_TRUE(trigger.TryTransfer(&back));

    // A quadratic curve from (0, 1, 0): x = 0.5 * 4 + 0.25 * 4 = 3 and y = 0.25 * 1 + 0.5 * 2 =
    // 1.25.
    world.StepSeconds(0.1);  // t = 0.5 of the arc through (4, 2, 0) to (4, 0, 0)
    const glm::vec3 half = flying.GetNode().Position();
    EXPECT_NEAR(half.x, 3.f, 1e-3f);
    EXPECT_NEAR(half.y, 1.25f, 1e-3f);

    back.GetNode().SetPosition({8.f, 0.f, 0.f});
    // The start stays fixed while the middle and end points follow the target: x = 0.48 * 8 + 0.36
    // * 8 = 6.72 and y = 0.16 * 1 + 0.48 * 2 = 1.12.
    world.StepSeconds(0.02);  // t = 0.6, now towards (8, 0, 0)
    const glm::vec3 later = flying.GetNode().Position();
    EXPECT_NEAR(later.x, 6.72f, 1e-3f);
    EXPECT_NEAR(later.y, 1.12f, 1e-3f);
}

TEST_F(TransferTest, ItemDestroyedInTheAirDoesNotStopTheOthers) {
    TransportableStorage& pile = MakeStorage("Pile", 10);
    TransportableStorage& back = MakeStorage("Back", 10, {2.f, 0.f, 0.f});
    Fill(pile, 2, "pile");
    TransferTrigger& trigger = MakeTrigger(TransferType::Drop, &pile, nullptr);
    // The top item, pile1, which flies first and holds the lower slot.
    Transportable& doomed = *pile.PeekNext();
    ASSERT_TRUE(trigger.TryTransfer(&back));
    ASSERT_TRUE(trigger.TryTransfer(&back));
    world.GetWorld().Destroy(doomed.GetNode());
    // Longer than a whole flight, so the surviving item has landed by the checks below.
    world.StepSeconds(0.3);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.StackedItems()[0]->GetNode().Name(), "pile0");
    // Two places were reserved at the start. Losing the item in flight gives one back, and the one
    // left belongs to the stacked item.
    EXPECT_EQ(back.IncomingCount(), 1) << "the lost item holds no slot";
}

TEST_F(TransferTest, TriggerWithoutEitherEndLogsAndNeverTransfers) {
    TransportableStorage& back = MakeStorage("Back", 4);
    Fill(back, 1);
    TransferTrigger& trigger = MakeTrigger(TransferType::Drop, nullptr, nullptr);
    // The error text names the node, so the name is set before the transfer is tried.
    trigger.GetNode().SetName("Gate");
    EXPECT_FALSE(trigger.TryTransfer(&back));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Assign at least a From or a To storage to Gate!"));
    // The refusal comes before the source is touched.
    EXPECT_EQ(back.Count(), 1);
}

// Sinks count what they are handed, so every sunk item must reach them exactly once.
class SinkFlightTest : public TransferTest {
protected:
    void SetUp() override {
        back = &MakeStorage("Back", 10);
        sink = &MakeStorage("Sink", 10, {3.f, 0.f, 0.f});
        // Only To is assigned, so each test passes the stack to TryTransfer as the source.
        trigger = &MakeTrigger(TransferType::Sink, nullptr, sink);
        Fill(*back, 3, "blood");
        (void)sink->OnSinkAdded.Subscribe([this](int) { ++handed; });
        (void)trigger->OnItemTransferred.Subscribe([this](Transportable*) { ++ended; });
    }
    // Flights still in the air land when the world goes; the counters must still be there then.
    void TearDown() override { trigger->GetNode().SetActive(false); }
    TransportableStorage* back = nullptr;
    TransportableStorage* sink = nullptr;
    TransferTrigger* trigger = nullptr;
    // Raised by the sink, while the next counter is raised by the trigger. Comparing them shows a
    // flight that ended without a hand-over, or an item handed over twice.
    int handed = 0;
    int ended = 0;
};

// The extra listener empties the sink's list from within the notice of the hand-over itself, so
// the flight must still finish properly when the list changes under it.
TEST_F(SinkFlightTest, HandsEachItemOverOnceEvenWhenTheSinkEmptiesItsList) {
    (void)sink->OnSinkAdded.Subscribe([this](int) { sink->ClearSinkItem(); });  // as an opening sink does
    Transportable& item = *back->PeekNext();
    ASSERT_TRUE(trigger->TryTransfer(back));
    EXPECT_EQ(back->Count(), 2);
    world.StepSeconds(0.4);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(item.GetNode().IsActiveSelf()) << "a consumed item is put away";
    EXPECT_EQ(sink->Count(), 0) << "sunk items are not stacked";
}

TEST_F(SinkFlightTest, TargetThatMovedAwayStillGetsTheItemAtTheEnd) {
    ASSERT_TRUE(trigger->TryTransfer(back));
    // The sink jumps from x = 3 to x = 30 after the start, and the hand-over must still come
    // within the same 0.4 s.
    sink->GetNode().SetPosition({30.f, 0.f, 0.f});
    world.StepSeconds(0.4);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(SinkFlightTest, SwitchingTheTriggerOffLandsEveryFlight) {
    TransportableStorage& other = MakeStorage("Other", 10, {-3.f, 0.f, 0.f});
    // Both triggers draw on the same stack: the sink flight takes its top item and the drop flight
    // the one below.
    TransferTrigger& pickup = MakeTrigger(TransferType::Drop, back, nullptr);
    ASSERT_TRUE(trigger->TryTransfer(back));
    ASSERT_TRUE(pickup.TryTransfer(&other));
    // Two frames, well short of a landing, so both flights are still in the air when the triggers
    // go off.
    world.StepSeconds(0.04);
    trigger->GetNode().SetActive(false);
    pickup.GetNode().SetActive(false);
    // No frame runs between switching off and these checks: the flights are finished during
    // deactivation itself.
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(trigger->QueuedSinkFlights() + pickup.QueuedDropFlights(), 0);
    // Long enough for a flight left running by mistake to reach its end and raise the count again.
    world.StepSeconds(0.4);
    EXPECT_EQ(handed, 1) << "nothing is handed over twice";
}

TEST_F(SinkFlightTest, FlightsInTheAirCountAgainstTheSinksRoom) {
    // Nothing lands during this test, so the refusal of the third item rests on the two flights
    // alone, and the stack keeps 3 - 2 = 1.
    sink->SetMaxCapacity(2);  // what a sink still lacks
    EXPECT_TRUE(trigger->TryTransfer(back));
    EXPECT_TRUE(trigger->TryTransfer(back));
    EXPECT_FALSE(trigger->TryTransfer(back));
    EXPECT_EQ(back->Count(), 1);
}

// The trigger volume drives the starts: one per interval while the stack stands inside.
TEST_F(TransferTest, StandingInTheVolumeStartsOneTransferPerInterval) {
    TransportableStorage& pile = MakeStorage("Pile", 50, {0.f, 0.f, 0.f});
    // Thirty items and room for fifty, so neither an empty pile nor a full stack can be what
    // limits the starts.
    Fill(pile, 30, "pile");
    TransferTrigger& trigger = MakeTrigger(TransferType::Drop, &pile, nullptr);
    trigger.GetNode().AddComponent<engine::BoxCollider>().SetTrigger(true);
    trigger.GetNode().SetLocalScale(glm::vec3(4.f));

    TransportableStorage& back = MakeStorage("Vampire", 50, {0.5f, 0.f, 0.f});
    back.GetNode().AddComponent<engine::SphereCollider>();
    back.GetNode().AddComponent<engine::RigidBody>().SetKinematic(true);
    int started = 0;
    (void)back.OnIncomingAdded.Subscribe([&](int) { ++started; });

    world.StepSeconds(1.0);
    // One start about every 0.1 s. The range leaves room for one start more or less, depending on
    // the frame in which the overlap is noticed.
    EXPECT_GE(started, 9);
    EXPECT_LE(started, 10);
    back.GetNode().SetPosition({20.f, 0.f, 0.f});
    // Gives the volume time to notice the departure before the count is taken as the baseline.
    world.StepSeconds(0.2);
    const int afterLeaving = started;
    world.StepSeconds(1.0);
    EXPECT_EQ(started, afterLeaving) << "nothing starts once the stack left";
}

}  // namespace
}  // namespace items_test
