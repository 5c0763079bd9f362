/*
 * Checks how TransportableStorage stacks items, counts those in the air or sunk, decides that it
 * is full and raises its notices. StorageTest builds storages in code and can turn their callbacks
 * into one list of strings, mixed with the moments a followed item is attached or detached, so a
 * single comparison proves the order. StorageStatTest loads storages as content nodes and reads
 * capacity from a stat. Destruction, timers and template sizing are observed after the world has
 * advanced, so where a test steps is part of what it checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ItemsFixture.h"
#include "engine/core/Grid.h"
#include "presentation/ScaleAnimations.h"

namespace items_test {
namespace {

// Listen binds the recorder to one storage and optionally one item; the callbacks then funnel
// through Hear into `heard`. It ends no earlier subscription, so a storage from a previous case
// would still write into the same list if it raised anything.
class StorageTest : public ItemsTest {
protected:
    // Every notice of `storage`, by name, in the order raised. When `moved` is given, whether it was
    // placed on the stack or let go since the notice before is recorded too, so the order of those
    // side effects shows among the notices.
    void Listen(TransportableStorage& storage, Transportable* moved = nullptr) {
        // Has to be set before IsHeld runs below, which reads the movement root through it.
        _storage = &storage;
        _moved = moved;
        // Keeps the starting state, so an item already on the stack yields no "placed" at the
        // first notice, only "let go" once it leaves.
        _movedHeld = moved && IsHeld(*moved);
        (void)storage.OnCapacityMax.Subscribe([this](bool full) { Hear(full ? "max:1" : "max:0"); });
        (void)storage.OnItemAdded.Subscribe([this](Transportable*) { Hear("added"); });
        (void)storage.OnItemTaken.Subscribe([this](Transportable*) { Hear("taken"); });
        (void)storage.OnCountChanged.Subscribe([this](int n) { Hear("count:" + std::to_string(n)); });
        (void)storage.OnCapacityChangedAction.Subscribe([this](int) { Hear("capacity"); });
        (void)storage.OnIncomingAdded.Subscribe([this](int n) { Hear("incoming:" + std::to_string(n)); });
        (void)storage.OnSinkAdded.Subscribe([this](int n) { Hear("sunk:" + std::to_string(n)); });
        (void)storage.ItemAddedAction.Subscribe([this] { Hear("addedAction"); });
        (void)storage.ItemRemovedAction.Subscribe([this] { Hear("removedAction"); });
        (void)storage.ItemSinkAction.Subscribe([this] { Hear("sinkAction"); });
        (void)storage.ItemRecieveAction.Subscribe([this] { Hear("recieveAction"); });
    }
    // After the operation: a move after its last notice.
    void HearTheEnd() { NoteMove(); }

    std::vector<std::string> heard;

private:
    bool IsHeld(const Transportable& item) const {
        return item.GetNode().Parent() == &_storage->MovementRoot();
    }
    // Compares the item's parent with the state last seen and logs a flip. A move out and back
    // between two notices leaves the state equal and goes unrecorded.
    void NoteMove() {
        if (_moved && IsHeld(*_moved) != _movedHeld) {
            _movedHeld = !_movedHeld;
            heard.push_back(_movedHeld ? "placed" : "let go");
        }
    }
    void Hear(std::string notice) {
        // The move is noted before the notice that reveals it: when Add places the item and then
        // raises "added", the list reads "placed", "added".
        NoteMove();
        heard.push_back(std::move(notice));
    }

    TransportableStorage* _storage = nullptr;
    Transportable* _moved = nullptr;
    bool _movedHeld = false;
};

TEST_F(StorageTest, GridLayoutFillsRowsThenRowsAlongZThenLayers) {
    TransportableStorage& storage = MakeStorage("Stack", 8);
    auto& grid = storage.GetNode().AddComponent<engine::Grid>();
    grid.SetCellSize({0.5f, 0.25f, 0.5f});
    storage.SetGrid(&grid);
    storage.SetLayout({2, 2});
    Fill(storage, 5);

    // Slot i maps to x = i % 2, z = (i / 2) % 2, y = i / 4: slot 3 gives {1, 0, 1}, and slot 4
    // opens the second layer at {0, 1, 0}.
    const glm::ivec3 cells[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}};
    for (int i = 0; i < 5; ++i) {
        engine::Node& node = storage.StackedItems()[i]->GetNode();
        EXPECT_EQ(node.LocalPosition(), grid.GetCellCenterLocal(cells[i])) << "item " << i;
        EXPECT_EQ(node.Parent(), &storage.GetNode());
    }
    // Eight markers for five items: they follow the capacity, not the count. The assertion also
    // guards index 4 below.
    ASSERT_EQ(storage.GridPositions().size(), 8u) << "one marker per slot";
    EXPECT_EQ(storage.GridPositions()[4]->Name(), "Grid 4");
    EXPECT_EQ(storage.GridPositions()[4]->LocalPosition(), grid.GetCellCenterLocal(cells[4]));
}

TEST_F(StorageTest, ItemsStackedBeforeTheFirstStepMoveIntoTheTemplatesCells) {
    TransportableStorage& storage = MakeStorage("Back", 4);
    auto& grid = storage.GetNode().AddComponent<engine::Grid>();
    grid.SetCellSize({0.25f, 0.25f, 0.25f});
    Transportable& model = MakeItem("template");
    model.Measure();  // no mesh: one unit each way
    storage.SetGrid(&grid);
    storage.SetTemplate(&model);
    Fill(storage, 2);  // a saved stack rebuilt by an owner that starts first

    // By the end of this step the cells have taken the template's size, although two items were
    // already placed in cells of 0.25 and have to be moved.
    world.Step();
    ASSERT_EQ(grid.CellSize(), glm::vec3(1.f));
    EXPECT_EQ(storage.StackedItems()[1]->GetNode().LocalPosition(), grid.GetCellCenterLocal({0, 1, 0}));
}

TEST_F(StorageTest, ColumnWithoutGridIsLastInFirstOut) {
    TransportableStorage& storage = MakeStorage("Stack", 4);
    engine::Node& parent = world.CreateNode("Back");
    storage.SetOverrideParent(&parent);
    Fill(storage, 3);
    EXPECT_EQ(storage.Items().front()->GetNode().Name(), "item2") << "Items() lists the top first";
    EXPECT_EQ(storage.StackedItems()[2]->GetNode().LocalPosition(), glm::vec3(0.f, 2.f, 0.f));
    EXPECT_EQ(storage.StackedItems()[0]->GetNode().Parent(), &parent);

    // Storage and parent go to different places, so the result tells which one carried the items:
    // parent (1, 1, 1) plus local (0, 2, 0) gives (1, 3, 1), and the storage's x of 5 plays no
    // part.
    storage.GetNode().SetPosition({5.f, 0.f, 0.f});
    parent.SetPosition({1.f, 1.f, 1.f});
    Transportable* top = storage.Take();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetNode().Name(), "item2");
    EXPECT_EQ(top->GetNode().Parent(), nullptr) << "a taken item leaves the stack";
    EXPECT_EQ(top->GetNode().Position(), glm::vec3(1.f, 3.f, 1.f)) << "where it stood";
    EXPECT_EQ(storage.Count(), 2);
}

// Each operation raises its notices in the order of its steps, with the stack's own changes (placing
// the item, letting it go) between them where the steps put them.
TEST_F(StorageTest, EachOperationRaisesItsNoticesInStepOrder) {
    using Notices = std::vector<std::string>;
    enum class Moves { New, Top };  // the item whose placing the recorder follows
    struct Case {
        const char* operation;
        int stacked;  // of a capacity of 4
        Moves moves;
        std::function<void(TransportableStorage&, Transportable&)> run;
        Notices expected;
    };
    // Add raises the max notice whether or not it fills the storage, while Take and Sink raise
    // "max:0" when they start from full and no max notice with room left. Counts are the values
    // after the change. Sink raises sinkAction before letting go, and no removedAction. Clear
    // expects an empty list even after HearTheEnd, so the top item keeps its parent.
    const Case cases[] = {
        {"Add filling it",
         3,
         Moves::New,
         [](auto& s, auto& item) { s.Add(&item); },
         {"max:1", "placed", "added", "count:4", "capacity", "addedAction"}},
        {"Add with room left",
         1,
         Moves::New,
         [](auto& s, auto& item) { s.Add(&item); },
         {"max:0", "placed", "added", "count:2", "capacity", "addedAction"}},
        {"Receive",
         3,
         Moves::New,
         [](auto& s, auto& item) { s.Receive(&item); },
         {"recieveAction", "max:1", "placed", "added", "count:4", "capacity", "addedAction"}},
        {"Take from full",
         4,
         Moves::Top,
         [](auto& s, auto&) { s.Take(); },
         {"max:0", "let go", "taken", "count:3", "capacity", "removedAction"}},
        {"Take with room left",
         2,
         Moves::Top,
         [](auto& s, auto&) { s.Take(); },
         {"let go", "taken", "count:1", "capacity", "removedAction"}},
        {"Sink from full",
         4,
         Moves::Top,
         [](auto& s, auto&) { s.Sink(); },
         {"max:0", "sinkAction", "let go", "taken", "count:3", "capacity"}},
        {"Sink with room left",
         2,
         Moves::Top,
         [](auto& s, auto&) { s.Sink(); },
         {"sinkAction", "let go", "taken", "count:1", "capacity"}},
        {"Dispose from full",
         4,
         Moves::Top,
         [](auto& s, auto&) { s.Dispose(); },
         {"max:0", "let go", "taken", "count:3", "capacity", "removedAction"}},
        {"Take, Sink and Dispose of nothing",
         0,
         Moves::New,
         [](auto& s, auto&) {
             EXPECT_EQ(s.Take(), nullptr);
             EXPECT_EQ(s.Sink(), nullptr);
             s.Dispose();
         },
         {}},
        {"RegisterIncoming",
         1,
         Moves::New,
         [](auto& s, auto& item) { s.RegisterIncoming(item); },
         {"incoming:1"}},
        {"SinkItem", 1, Moves::New, [](auto& s, auto& item) { s.SinkItem(item); }, {"sunk:1"}},
        {"Clear", 2, Moves::Top, [](auto& s, auto&) { s.Clear(); }, {}},
    };
    for (const Case& c : cases) {
        TransportableStorage& storage = MakeStorage(c.operation, 4);
        // Filling comes before Listen, so the notices of the setup stay out of the list.
        Fill(storage, c.stacked);
        Transportable& fresh = MakeItem("new");
        heard.clear();
        // PeekNext is asked before the operation runs, because afterwards the top item may be
        // another one.
        Listen(storage, c.moves == Moves::New ? &fresh : storage.PeekNext());
        c.run(storage, fresh);
        HearTheEnd();
        EXPECT_EQ(heard, c.expected) << c.operation;
    }
    EXPECT_TRUE(log.Contains("recieve"));
}

// Slots go to stacked items first, then to incoming ones in order of registration. With one
// stacked, `first` gets position 1 and `second` position 2, and an unregistered item is pointed at
// the next slot, 3.
TEST_F(StorageTest, IncomingItemsReserveSlotsAndCountTowardsFull) {
    TransportableStorage& storage = MakeStorage("Stack", 4);
    Fill(storage, 1);
    Transportable& first = MakeItem("first");
    Transportable& second = MakeItem("second");
    int incomingHeard = 0;
    (void)storage.OnIncomingAdded.Subscribe([&](int n) { incomingHeard = n; });
    storage.RegisterIncoming(first);
    storage.RegisterIncoming(second);
    storage.RegisterIncoming(second);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Trying to insert item second twice!"));
    EXPECT_EQ(incomingHeard, 2);
    // IncomingCount includes the stacked items: 1 stacked plus 2 incoming, as the repeated
    // registration reserves nothing.
    EXPECT_EQ(storage.IncomingCount(), 3);

    EXPECT_EQ(storage.GetLocation(&second), storage.GetPosition(2));
    EXPECT_EQ(storage.GetLocation(&MakeItem("stranger")), storage.GetPosition(3));
    EXPECT_FALSE(storage.IsFull());
    // Brings the total to 2 stacked plus 2 incoming, which meets the capacity of 4.
    Fill(storage, 1, "more");
    EXPECT_TRUE(storage.IsFull()) << "3 stacked, 1 incoming, capacity 4";

    storage.Add(&first);
    EXPECT_EQ(storage.IncomingCount(), 4) << "landing moves it from incoming to stacked";
    EXPECT_FALSE(storage.IsIncoming(&first));
}

TEST_F(StorageTest, ItemDestroyedInTheAirFreesItsSlot) {
    TransportableStorage& storage = MakeStorage("Stack", 2);
    Transportable& lost = MakeItem("lost");
    storage.RegisterIncoming(lost);
    storage.RegisterIncoming(MakeItem("kept"));
    world.GetWorld().Destroy(lost.GetNode());
    world.Step();
    // The dead entry still holds its slot here; destroying the node does not by itself update the
    // incoming list.
    EXPECT_TRUE(storage.IsFull());
    // Null is refused, yet the call also clears out the dead entry, leaving one live item for two
    // slots.
    EXPECT_FALSE(storage.Add(nullptr));
    EXPECT_EQ(storage.IncomingCount(), 1);
    EXPECT_FALSE(storage.IsFull());
}

TEST_F(StorageTest, AnyNegativeCapacityIsUnlimited) {
    for (int capacity : {-1, -5}) {
        TransportableStorage& storage = MakeStorage("Unlimited", capacity);
        Fill(storage, 6);
        EXPECT_FALSE(storage.IsFull()) << capacity;
        // Without a finite capacity there is no number of slots to mark, so no markers exist.
        EXPECT_TRUE(storage.GridPositions().empty()) << capacity;
    }
    TransportableStorage& disabled = MakeStorage("Disabled", 1);
    disabled.Disabled = true;
    Fill(disabled, 2);
    EXPECT_FALSE(disabled.IsFull());
}

TEST_F(StorageTest, ClearDeactivatesAtOnceAndDestroysASecondLater) {
    TransportableStorage& storage = MakeStorage("Stack", 4);
    Fill(storage, 2);
    // Taken before Clear empties the list. The Ref turns false once its node is destroyed, which
    // lets the test watch the delay.
    engine::Ref<engine::Node> item = storage.StackedItems()[0]->GetNode();
    Listen(storage);
    storage.Clear();
    EXPECT_EQ(storage.Count(), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(item->IsActiveSelf());
    // 0.9 seconds falls short of the one-second delay; another 0.2 makes 1.1, past it.
    world.StepSeconds(0.9);
    EXPECT_TRUE(item);
    world.StepSeconds(0.2);
    EXPECT_FALSE(item);
}

TEST_F(StorageTest, RepeatsTheCapacityNoticeEveryTwoSeconds) {
    TransportableStorage& storage = MakeStorage("Stack", 1);
    Fill(storage, 1);
    int notices = 0;
    (void)storage.OnCapacityMax.Subscribe([&](bool full) { notices += full ? 1 : 100; });
    world.StepSeconds(4.1);
    // Repeats at 2 and 4 seconds give 2. A notice of false would add 100, so the sum also proves
    // that both said full.
    EXPECT_EQ(notices, 2);
}

TEST_F(StorageTest, ALandingItemWithAScaleStepAnimationPulses) {
    TransportableStorage& storage = MakeStorage("Stack", 4);
    Transportable& item = MakeItem("popping");
    engine::Node& model = item.GetNode().CreateChild("Model");
    // The animation sits on a child, so landing has to look below the item's own node to find it.
    model.AddComponent<ScaleStepAnim>();
    storage.Add(&item);
    world.Step(3);
    EXPECT_NE(model.LocalScale(), glm::vec3(1.f)) << "the pop is under way";
    world.StepSeconds(1.0);
    EXPECT_EQ(model.LocalScale(), glm::vec3(1.f)) << "and settles back";
}

TEST_F(StorageTest, SinkListTakesEachItemOnce) {
    TransportableStorage& storage = MakeStorage("Sink", 4);
    Transportable& item = MakeItem("paid");
    std::vector<int> sizes;
    (void)storage.OnSinkAdded.Subscribe([&](int n) { sizes.push_back(n); });
    storage.SinkItem(item);
    storage.SinkItem(item);
    storage.SinkItem(MakeItem("other"));
    // The payload is the size of the list after adding, and the repeated item raises nothing,
    // hence two entries from three calls.
    EXPECT_EQ(sizes, (std::vector<int>{1, 2}));
    storage.ClearSinkItem();
    EXPECT_TRUE(storage.SinkItems().empty());
    EXPECT_EQ(sizes.size(), 2u);
}

// Receiving is what earns money, so a receipt that stacks nothing must not be announced, and one
// object never holds two slots.
TEST_F(StorageTest, NothingIsStackedOrAnnouncedTwiceOrForNothing) {
    TransportableStorage& storage = MakeStorage("Back", 4);
    Listen(storage);
    Transportable& item = MakeItem("blood");
    ASSERT_TRUE(storage.Receive(&item));
    heard.clear();

    // Receive raises recieveAction ahead of the notices of Add, so the duplicate and null checks
    // have to come before that first notice.
    EXPECT_FALSE(storage.Receive(&item));
    EXPECT_FALSE(storage.Add(&item));
    EXPECT_FALSE(storage.Receive(nullptr));
    // heard.front() is evaluated only when the check fails, that is, when the list has an entry to
    // show.
    EXPECT_TRUE(heard.empty()) << heard.front();
    EXPECT_EQ(storage.Count(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Trying to stack item blood twice!"));
}

TEST_F(StorageTest, TheNextItemSkipsOnesDestroyedUnderTheStack) {
    TransportableStorage& storage = MakeStorage("Pile", 4);
    EXPECT_EQ(storage.PeekNext(), nullptr);
    EXPECT_FALSE(storage.NextItemCanBeSold());

    Fill(storage, 1, "kept", true);
    // The top item is not sellable and the one below is, so a true answer further down can only
    // come from the survivor.
    Fill(storage, 1, "gone", false);
    world.GetWorld().Destroy(storage.PeekNext()->GetNode());
    world.Step();
    Transportable* next = storage.PeekNext();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetNode().Name(), "kept0");
    EXPECT_TRUE(storage.NextItemCanBeSold());
    // Take has to skip destroyed entries by the same rule as PeekNext, or a caller that checked
    // the peeked item would be handed another.
    EXPECT_EQ(storage.Take(), next) << "what Take gives is what PeekNext named";
}

}  // namespace
}  // namespace items_test

#include "../core/EconomyFixture.h"
#include "items/ItemsTypes.h"

namespace items_test {
namespace {

// Stats and extra nodes are queued before Start, which builds the storages from them; the log
// member is already capturing by then and can catch errors raised during loading.
class StorageStatTest : public economy_test::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        RegisterItemsTypes();
    }
    TransportableStorage& Storage(const std::string& name) { return Find<TransportableStorage>(name); }
    engine::LogCapture log;
};

TEST_F(StorageStatTest, CapacityFromAStatRoundsHalfToEvenAndFallsBackToThree) {
    stats.push_back(
        {{"StatId", "pile_cap"}, {"BaseValue", 4.5}, {"UpgradeTiers", {{{"cost", 1}, {"value", 1.0}}}}});
    for (const auto& [name, key] :
         {std::pair{"Stat", "pile_cap"}, std::pair{"Missing", "no_such_stat"}, std::pair{"Fixed", ""}}) {
        // All three nodes carry a capacity of 7, so the 4 and the 3 below cannot come from that
        // field.
        extraNodes.push_back(
            {{"name", name},
             {"components",
              {{{"type", "TransportableStorage"}, {"_maxCapacity", 7}, {"_capacityStatKey", key}}}}});
    }
    Start();
    EXPECT_EQ(Storage("Stat").MaxCapacity(), 4) << "4.5 rounds to the even 4";
    EXPECT_EQ(Storage("Missing").MaxCapacity(), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "TransportableStorage on Missing: _capacityStatKey \"no_such_stat\""));
    EXPECT_EQ(Storage("Fixed").MaxCapacity(), 7);

    // Pays for the one upgrade tier, whose cost is 1.
    Manager().AddMoney(1);
    ASSERT_TRUE(Stats().UpgradeStat("pile_cap"));
    // The tier adds 1.0 to 4.5. Cutting off the fraction would give 5 here, and rounding half up
    // would have given 5 before the upgrade, so the two checks together pin down half-to-even.
    EXPECT_EQ(Storage("Stat").MaxCapacity(), 6) << "5.5 rounds to the even 6, read anew";
}

}  // namespace
}  // namespace items_test
