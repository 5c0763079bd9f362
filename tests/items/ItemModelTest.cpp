/*
 * Exercises counted storages, the receivers and extractors that act on them, the item catalogue,
 * and the scene items made from its templates. Storage tests share one fixture whose recorder
 * listens from the start, so they can compare the order of announcements with the count visible at
 * each one. Receivers and extractors are bound to that same storage, so their results are read
 * back from it. Content tests register the item types, write JSON assets, load the catalogue and
 * instantiate a template from it. The measuring tests build models by hand or from templates and
 * compare sizes derived from node scales.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "../engine/content/ContentFixture.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/Instantiate.h"
#include "items/IItemExtractor.h"
#include "items/IItemReceiver.h"
#include "items/ItemDatabase.h"
#include "items/ItemsTypes.h"
#include "items/Transportable.h"

using Ostravine::GameName::ItemDatabase;

namespace {

// A counted storage that is also a scene object, as every real one is.
class TestStorage : public engine::Component, public CountedItemStorage {};

// The item type stays at its default, which the catalogue tests rely on to be found as BloodOrb
// and not as Size.
Item MakeItem(int value, bool canBeSold = true) {
    Item item;
    item.Value = value;
    item.CanBeSold = canBeSold;
    return item;
}

// Reads the count from inside the notification, so a storage that announced a change before
// applying it would record the old number. The callback keeps references to the recorder and the
// storage, so both must stay in place while changes are announced.
struct Recorder {
    std::vector<StorageChangeType> changes;
    std::vector<int> countsSeen;
    void Listen(IItemStorage& storage) {
        (void)storage.OnStorageChanged().Subscribe([this, &storage](StorageChangeType change) {
            changes.push_back(change);
            countsSeen.push_back(storage.CurrentCapacity());
        });
    }
};

class ItemModel : public ::testing::Test {
protected:
    // Must be declared before the storage, because members are initialised in order and the
    // storage's initialiser creates its node in this world.
    engine::testing::TestWorld world;
    TestStorage& storage = world.CreateNode("Storage").AddComponent<TestStorage>();
    Recorder recorder;
    // Listening starts before any InitializeStorage call, which is what lets a test show that
    // initialising announces nothing.
    void SetUp() override { recorder.Listen(storage); }
};

TEST_F(ItemModel, CountedStorageAnnouncesEveryCountedChangeAfterTheCount) {
    // Capacity comes first and the starting count second: room for 2, none held.
    storage.InitializeStorage(2, 0, ItemType::BloodOrb);
    EXPECT_TRUE(recorder.changes.empty()) << "initialising is silent";

    EXPECT_FALSE(storage.RemoveItem()) << "an empty storage refuses";
    EXPECT_TRUE(storage.AddItem());
    EXPECT_TRUE(storage.AddItem());
    EXPECT_TRUE(storage.AddItem()) << "the storage itself never checks its capacity";
    EXPECT_TRUE(storage.RemoveItem());
    // Two items are held here, so the count of 0 afterwards comes from the type change and not
    // from earlier removals.
    storage.ChangeItemType(ItemType::BloodOrb);
    EXPECT_EQ(storage.CurrentCapacity(), 0) << "changing to the same type still empties";
    storage.AddItem();
    storage.ClearStorage();

    EXPECT_EQ(storage.CurrentCapacity(), 0);
    using C = StorageChangeType;
    // Six entries for nine calls after initialising would be wrong if refusals or clearing were
    // announced: the refused RemoveItem leaves no entry, and neither does the final ClearStorage.
    EXPECT_EQ(recorder.changes, (std::vector<C>{C::ItemAdded, C::ItemAdded, C::ItemAdded, C::ItemRemoved,
                                                C::ItemType, C::ItemAdded}));
    // Three adds give 1, 2, 3, the removal 2, the type change 0 and the last add 1. ClearStorage
    // then empties the storage without adding a seventh number.
    EXPECT_EQ(recorder.countsSeen, (std::vector<int>{1, 2, 3, 2, 0, 1}));
}

TEST_F(ItemModel, ReceiverChecksTypeAndRoomAndCallsBackOnce) {
    ItemReceiver receiver;
    // Binding before the storage is initialised works because the receiver consults the storage at
    // each call, so the later capacity and type are the ones it applies.
    receiver.InitializeReceiver(&storage);
    storage.InitializeStorage(1, 0, ItemType::BloodOrb);
    int received = 0;
    (void)receiver.OnItemReceive().Subscribe([&] { ++received; });

    struct Case {
        ItemType type;
        bool expected;
        int countAfter;
    };
    // The cases share one storage with a single place, so their order matters: the wrong type is
    // refused at 0, the right one fills the place, and the same type is then refused at 1 of 1.
    for (const Case& c : {Case{ItemType::Size, false, 0}, Case{ItemType::BloodOrb, true, 1},
                          Case{ItemType::BloodOrb, false, 1}}) {
        // A list instead of a flag, so that a callback that never ran or ran twice fails the
        // comparison below.
        std::vector<bool> told;
        int receivedBefore = received;
        EXPECT_EQ(receiver.ReceiveItem(c.type,
                                       [&](bool ok) {
                                           told.push_back(ok);
                                           // Checked inside the callback, since afterwards the
                                           // order of notice and callback could no longer be told
                                           // apart. A refusal must leave the notice count
                                           // unchanged.
                                           EXPECT_EQ(received, receivedBefore + (ok ? 1 : 0))
                                               << "the callback comes after the notice";
                                       }),
                  c.expected);
        EXPECT_EQ(told, std::vector<bool>{c.expected});
        EXPECT_EQ(storage.CurrentCapacity(), c.countAfter);
    }
    EXPECT_EQ(received, 1);
    // The storage is still full from the second case, so this call takes the refusal path with an
    // empty callback.
    EXPECT_FALSE(receiver.ReceiveItem(ItemType::BloodOrb, {})) << "no callback is fine";

    ItemReceiver unbound;
    EXPECT_FALSE(unbound.ReceiveItem(ItemType::BloodOrb, {})) << "no storage bound refuses";
}

TEST_F(ItemModel, ExtractorTakesUntilEmptyWithoutAPriorCheck) {
    ItemExtractor extractor;
    extractor.InitializeExtractor(&storage);
    // One item out of a possible five: the first extraction succeeds and the second meets an empty
    // storage.
    storage.InitializeStorage(5, 1, ItemType::BloodOrb);
    int extracted = 0;
    (void)extractor.OnItemExtract().Subscribe([&] { ++extracted; });
    std::vector<bool> told;
    const auto tell = [&](bool ok) { told.push_back(ok); };

    EXPECT_TRUE(extractor.CanExtractItem());
    EXPECT_TRUE(extractor.ExtractItem(tell));
    EXPECT_FALSE(extractor.CanExtractItem());
    // Called although CanExtractItem just said no: ExtractItem makes its own check, reports false
    // to the callback and raises no extract notice, so the count below stays at 1.
    EXPECT_FALSE(extractor.ExtractItem(tell));
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(extracted, 1);
    EXPECT_EQ(storage.CurrentCapacity(), 0);
    // The accepted type survives the storage running empty.
    EXPECT_EQ(extractor.AcceptedItemType(), ItemType::BloodOrb);
}

TEST_F(ItemModel, StorageDestroyedUnderAReceiverReadsAsUnbound) {
    ItemReceiver receiver;
    ItemExtractor extractor;
    receiver.InitializeReceiver(&storage);
    extractor.InitializeExtractor(&storage);
    // The storage is a component of this node and goes with it, while the receiver and extractor
    // still refer to it. A frame is stepped before they are read, so nothing is claimed about the
    // moment between.
    world.GetWorld().Destroy(storage.GetNode());
    world.Step();
    EXPECT_EQ(receiver.Storage(), nullptr);
    EXPECT_FALSE(receiver.ReceiveItem(ItemType::BloodOrb, {}));
    EXPECT_FALSE(extractor.ExtractItem({}));
}

TEST(ItemDatabase, GetItemReturnsTheFirstEntryAndThrowsForAMissingType) {
    ItemDatabase database;
    // An empty catalogue throws as well, so callers cannot test for a missing entry through the
    // returned reference.
    EXPECT_THROW(database.GetItem(ItemType::BloodOrb), std::out_of_range);
    database.Items = {MakeItem(1), MakeItem(2)};
    EXPECT_EQ(database.GetItem(ItemType::BloodOrb).Value, 1);
    try {
        database.GetItem(ItemType::Size);
        FAIL() << "expected a throw";
    } catch (const std::out_of_range& error) {
        // The message has to name the missing type, so a gap in the catalogue can be traced from
        // the exception text alone.
        EXPECT_NE(std::string(error.what()).find("Size"), std::string::npos) << error.what();
    }
}

TEST(TransportableItem, SellableOverrideHoldsUntilTheNextSetItem) {
    engine::testing::TestWorld world;
    auto& item = world.CreateNode("Blood").AddComponent<Transportable>();
    EXPECT_FALSE(item.CanBeSold());
    item.SetItem(MakeItem(3));
    EXPECT_TRUE(item.CanBeSold());
    // The override changes the sellable answer alone; the item data keeps its value of 3. The next
    // SetItem replaces both, taking the flag from the new item.
    item.SetSellable(false);
    EXPECT_FALSE(item.CanBeSold());
    EXPECT_EQ(item.ItemData().Value, 3);
    item.SetItem(MakeItem(0));
    EXPECT_TRUE(item.CanBeSold());
}

TEST(ItemContent, DatabaseAndItemTemplateLoadFromContent) {
    content_test::TempAssets assets;
    // The JSON below refers to component and asset types by name, so they are registered before
    // anything is loaded.
    RegisterItemsTypes();
    assets.Write("Items/Blood", R"({"kind": "template", "root": {"name": "Blood", "components": [
        {"type": "Transportable", "_height": 0.5, "_sellable": true,
         "_itemData": {"ItemType": "BloodOrb", "Value": 1, "Size": [0.5, 0.5, 0.5]}}]}})");
    assets.Write("Items/Database", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": [
        {"ItemType": "BloodOrb", "CanBeSold": false, "Value": 1,
         "staticPrefab": {"template": "Items/Blood"}, "Size": [0.5, 0.5, 0.5]}]}})");

    auto database = engine::LoadAsset<ItemDatabase>("Items/Database");
    ASSERT_TRUE(database) << database.Error().ToString();
    const Item& blood = database.Value()->GetItem(ItemType::BloodOrb);
    // The catalogue entry says false while the template's own _sellable says true. The instance
    // made below answers true, so instantiating does not carry the catalogue's flag over to the
    // scene item.
    EXPECT_FALSE(blood.CanBeSold);
    EXPECT_EQ(blood.staticPrefab.Path(), "Items/Blood");

    engine::testing::TestWorld world;
    auto node = engine::Instantiate(blood.staticPrefab, world.GetScene());
    ASSERT_TRUE(node) << node.Error().ToString();
    auto* item = node.Value()->GetComponent<Transportable>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->CanBeSold());
    EXPECT_FLOAT_EQ(item->Height(), 0.5f);
    EXPECT_EQ(item->ItemData().Size, glm::vec3(0.5f));
}

TEST(ItemContent, UnknownItemTypeIsRefusedNamingTheField) {
    content_test::TempAssets assets;
    content_test::QuietLog log;
    RegisterItemsTypes();
    assets.Write("Items/Bad", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": [
        {"ItemType": "Feather"}]}})");
    auto database = engine::LoadAsset<ItemDatabase>("Items/Bad");
    ASSERT_FALSE(database);
    // The error gives the path down to the field, with entries counted from 0, so the faulty entry
    // can be found in a long catalogue.
    EXPECT_NE(database.Error().ToString().find("/fields/Items/0/ItemType"), std::string::npos)
        << database.Error().ToString();
}

}  // namespace

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

namespace {

TEST(ItemMeasuring, SizeIsTheFirstEnabledMeshAndHeightItsY) {
    engine::testing::TestWorld world;
    engine::Node& blood = world.CreateNode("Blood");
    auto& item = blood.AddComponent<Transportable>();
    item.Measure();
    EXPECT_EQ(item.Size(), glm::vec3(1.f)) << "no model: one unit";

    engine::Node& hidden = blood.CreateChild("Off");
    // Placed before the real model so that taking the first mesh without regard to its enabled
    // state would give 2 on each axis instead of the expected size.
    hidden.AddComponent<engine::MeshRenderer>().SetEnabled(false);
    engine::Node& model = blood.CreateChild("Model");
    // The root's scale of 2 multiplies this to (1, -0.5, 1), and the size is the absolute value,
    // (1, 0.5, 1). The mirrored axis shows that a negative scale must not produce a negative
    // height.
    model.SetLocalScale({0.5f, -0.25f, 0.5f});
    model.AddComponent<engine::MeshRenderer>();
    blood.SetLocalScale(glm::vec3(2.f));
    item.Measure();
    EXPECT_EQ(item.Size(), glm::vec3(1.f, 0.5f, 1.f));
    EXPECT_FLOAT_EQ(item.Height(), 0.5f);
}

TEST(ItemMeasuring, GetSizesMeasuresEveryStillModel) {
    content_test::TempAssets assets;
    content_test::QuietLog log;
    RegisterItemsTypes();
    engine::RegisterRenderTypes();
    // This template carries no Transportable, so measuring cannot depend on the template bringing
    // one.
    assets.Write("Items/Orb", R"({"kind": "template", "root": {"name": "Orb", "children": [
        {"name": "Mesh", "scale": [0.3, 0.6, 0.3], "components": [{"type": "MeshRenderer"}]}]}})");
    ItemDatabase database;
    database.Items = {MakeItem(1), MakeItem(2)};
    database.Items[0].staticPrefab = engine::TemplateRef("Items/Orb");
    engine::testing::TestWorld world;
    database.GetSizes(world.GetScene());
    EXPECT_NEAR(database.Items[0].Size.y, 0.6f, 1e-6f);
    EXPECT_EQ(database.Items[1].Size, glm::vec3(0.f)) << "no model to make: the size stays";
    // The models made for measuring are looked for after one frame, by which time the scene must
    // have no roots left.
    world.Step();
    EXPECT_EQ(world.GetScene().RootCount(), 0u) << "the measured models are gone again";
}

}  // namespace

namespace {

// The game's own item content loads and makes a stackable blood item.
TEST(ItemContent, ShippedItemDatabaseMakesBloodItems) {
    content_test::QuietLog log;
    RegisterItemsTypes();
    engine::RegisterRenderTypes();
    auto database = engine::LoadAsset<ItemDatabase>("Items/ItemDatabase");
    ASSERT_TRUE(database) << database.Error().ToString();
    const Item& blood = database.Value()->GetItem(ItemType::BloodOrb);
    engine::testing::TestWorld world;
    auto made = engine::Instantiate(blood.staticPrefab, world.GetScene());
    ASSERT_TRUE(made) << made.Error().ToString();
    auto* item = made.Value()->GetComponent<Transportable>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->CanBeSold());
    EXPECT_EQ(item->GetItemType(), ItemType::BloodOrb);
    item->Measure();
    // Compared exactly, without a tolerance: changing the model's scale means updating the size
    // stored in the catalogue too.
    EXPECT_EQ(item->Size(), blood.Size) << "the catalogue's size is the model's";
}

}  // namespace
