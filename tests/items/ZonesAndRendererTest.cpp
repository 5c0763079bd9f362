/*
 * Tests the counting zones and the storage renderer as they are built from scene content. A zone's
 * storage keeps a count and announces changes to it; a renderer bound to that storage answers with
 * models laid out on a grid, or hands them to a linked TransportableStorage that then holds them.
 * Load turns a test's node text into a scene, world.Step lets components start and pending
 * destruction happen, and Renderer supplies the item database before a renderer is used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/content/ContentFixture.h"
#include "ItemsFixture.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Grid.h"
#include "engine/input/InputService.h"
#include "items/AccessZones.h"
#include "items/CountedZones.h"
#include "items/ItemDatabase.h"
#include "items/ItemsTypes.h"
#include "items/OffloadArea.h"
#include "items/StorageRenderer.h"

namespace items_test {
namespace {

using Ostravine::GameName::ItemDatabase;

// Zones and renderers as content places them: a scene file of the test's nodes, plus a blood template
// and an item database whose blood model is half a unit across.
class ZoneContentTest : public ItemsTest {
protected:
    void SetUp() override {
        // Types are registered first because the assets below name theirs in text, and the
        // template is written before the database that refers to it is loaded.
        RegisterItemsTypes();
        assets.Write("Items/Blood", R"({"kind": "template", "root": {"name": "Blood", "components": [
            {"type": "Transportable", "_sellable": true, "_itemData": {"ItemType": "BloodOrb"}}]}})");
        assets.Write("Items/Database", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": [
            {"ItemType": "BloodOrb", "staticPrefab": {"template": "Items/Blood"}, "Size": [0.5, 0.5, 0.5]}]}})");
        auto loaded = engine::LoadAsset<ItemDatabase>("Items/Database");
        ASSERT_TRUE(loaded) << loaded.Error().ToString();
        database = loaded.Value();
    }
    // Cached assets would otherwise carry over into the next test in place of the files it writes
    // under the same names.
    void TearDown() override { engine::ClearAssetCache(); }

    // `nodes` is the text of a JSON array, spliced into a scene. Nothing is stepped here, so a
    // test can still subscribe before the components' first step. A failed ASSERT leaves this
    // helper, not the calling test.
    void Load(const std::string& nodes) {
        assets.Write("Scenes/Test", R"({"kind": "scene", "nodes": )" + nodes + "}");
        const engine::ContentStatus status = engine::LoadScene("Scenes/Test", world.GetScene());
        ASSERT_TRUE(status.Ok()) << status.Error().ToString();
    }
    // The node must exist and carry a T, because the component is dereferenced for the returned
    // reference.
    template <class T>
    T& Find(const std::string& node) {
        engine::Node* found = world.GetScene().Find(node);
        EXPECT_NE(found, nullptr) << node;
        return *found->GetComponent<T>();
    }
    // What injection would do for the renderer on `node`.
    StorageRenderer& Renderer(const std::string& node) {
        auto& renderer = Find<StorageRenderer>(node);
        // The loader hands out the database as const while Construct takes a mutable reference,
        // hence the cast.
        renderer.Construct(const_cast<ItemDatabase&>(*database));
        return renderer;
    }

    content_test::TempAssets assets;
    std::shared_ptr<const ItemDatabase> database;
    std::vector<StorageChangeType> changes;
};

// ---- Zones -------------------------------------------------------------------------

TEST_F(ZoneContentTest, SpawningZonesAnnounceTheirFirstItemsOneByOne) {
    Load(R"([{"name": "Pile", "components": [{"type": "PickUpZoneStorage", "_spawnCollectable": true,
                                               "_currentCapacity": 9}]},
             {"name": "Plain", "components": [{"type": "CollectZone", "_currentCapacity": 9}]}])");
    // Subscribed before the first step, since that step spawns the three items and a later
    // listener would miss them.
    auto& pile = Find<PickUpZoneStorage>("Pile");
    (void)pile.OnStorageChanged().Subscribe([this](StorageChangeType c) { changes.push_back(c); });
    world.Step();
    // The 9 from content does not survive: the count restarts at 0, then three items are added
    // with one notice apiece.
    EXPECT_EQ(pile.CurrentCapacity(), 3);
    EXPECT_EQ(changes, std::vector<StorageChangeType>(3, StorageChangeType::ItemAdded));
    EXPECT_EQ(Find<CollectZone>("Plain").CurrentCapacity(), 0) << "counts start at 0 with the scene";

    world.GetWorld().Service<engine::InputService>().KeyUp(engine::KeyCode::Q);
    world.Step();
    EXPECT_EQ(pile.CurrentCapacity(), 4) << "releasing Q adds one";
    EXPECT_EQ(Find<CollectZone>("Plain").CurrentCapacity(), 0);
}

TEST_F(ZoneContentTest, ReceiverCountsIntoTheOverrideAndEnforcesTheLimit) {
    Load(R"([{"id": "far", "name": "Far", "components": [{"type": "DropZoneStorage", "_maxCapacity": 2}]},
             {"name": "Drop", "components": [{"type": "DropZoneStorage", "_maxCapacity": 9},
                                             {"type": "DropZone", "overrideStorage": {"ref": "far"}}]},
             {"name": "Take", "components": [{"type": "DropZoneStorage"}, {"type": "PickUpZone"}]}])");
    world.Step();
    auto& far = Find<DropZoneStorage>("Far");
    auto& drop = Find<DropZone>("Drop");
    // The override wins over the storage on the same node, which has room for 9 and still ends at
    // 0.
    EXPECT_EQ(drop.Storage(), &far);
    EXPECT_EQ(Find<PickUpZone>("Take").Storage(), &Find<DropZoneStorage>("Take"));

    EXPECT_TRUE(drop.ReceiveItem(ItemType::BloodOrb, {}));
    EXPECT_TRUE(drop.ReceiveItem(ItemType::BloodOrb, {}));
    EXPECT_FALSE(drop.ReceiveItem(ItemType::BloodOrb, {})) << "the receiver stops at the capacity";
    // The limit is enforced by the receiver: a direct AddItem takes the storage to 3 with a
    // capacity of 2, so code that goes round the receiver has to check for itself.
    EXPECT_TRUE(far.AddItem()) << "the storage itself does not";
    EXPECT_EQ(far.CurrentCapacity(), 3);
    EXPECT_EQ(Find<DropZoneStorage>("Drop").CurrentCapacity(), 0);
}

TEST_F(ZoneContentTest, ConvertZoneCountsOnePerSinkAnnouncement) {
    Load(R"([{"id": "in", "name": "Input", "components": [{"type": "TransportableStorage"}]},
             {"name": "Convert", "components": [{"type": "ConvertZone", "_transportableStorage": {"ref": "in"}}]}])");
    world.Step();
    auto& input = Find<TransportableStorage>("Input");
    for (int i = 0; i < 5; ++i) {
        input.SinkItem(MakeItem("sunk" + std::to_string(i)));
    }
    // The five notices announce sizes 1 to 5; adding those up would give 15.
    EXPECT_EQ(Find<ConvertZone>("Convert").CurrentCapacity(), 5) << "one per item, not the announced size";
}

TEST_F(ZoneContentTest, UnlimitedOffloadAreaStopsAtItsPracticalLimit) {
    Load(R"([{"name": "Offload", "components": [{"type": "OffloadArea", "capacity": -1}]}])");
    world.Step();
    auto& area = Find<OffloadArea>("Offload");
    // Starts one below the limit, so the first AddItem fits and the second is refused. The 2 is
    // the capacity argument that has no effect.
    area.InitializeStorage(2, OffloadArea::kUnlimitedCapacity - 1, ItemType::BloodOrb);
    EXPECT_EQ(area.MaxCapacity(), OffloadArea::kUnlimitedCapacity) << "its own capacity argument is ignored";
    EXPECT_TRUE(area.AddItem());
    EXPECT_FALSE(area.AddItem());
    EXPECT_EQ(area.CurrentCapacity(), OffloadArea::kUnlimitedCapacity);
}

// ---- Storage renderer --------------------------------------------------------------

TEST_F(ZoneContentTest, RendererLaysModelsOutInFloorsOfRowsAndColumns) {
    Load(R"([{"name": "Pile", "components": [{"type": "DropZoneStorage"}, {"type": "Grid"},
                                               {"type": "StorageRenderer"}]}])");
    StorageRenderer& renderer = Renderer("Pile");
    auto& grid = Find<engine::Grid>("Pile");
    EXPECT_EQ(grid.CellSize(), glm::vec3(0.5f)) << "cells take the item's size";
    auto& zone = Find<DropZoneStorage>("Pile");
    for (int i = 0; i < 10; ++i) {
        zone.AddItem();
    }
    ASSERT_EQ(renderer.ItemList().size(), 10u);
    // A floor holds 3 by 3 models. Index 9 therefore opens the second floor, and index 4 is the
    // middle of the first: 4 % 3 = 1 along x and 4 / 3 = 1 along z.
    EXPECT_EQ(renderer.ItemList()[9]->LocalPosition(), grid.GetCellCenterLocal({0, 1, 0}));
    EXPECT_EQ(renderer.ItemList()[4]->LocalPosition(), grid.GetCellCenterLocal({1, 0, 1}));
    EXPECT_EQ(renderer.ItemList()[9]->Parent(), &zone.GetNode());

    zone.RemoveItem();
    // The model's node is gone once the step has run, so the children are counted after it.
    world.Step();
    EXPECT_EQ(renderer.ItemList().size(), 9u);
    EXPECT_EQ(zone.GetNode().ChildCount(), 9u) << "the newest model is destroyed";
}

TEST_F(ZoneContentTest, LinkedRendererHandsEveryModelToTheStackOnce) {
    Load(
        R"([{"id": "back", "name": "Back", "components": [{"type": "TransportableStorage", "_maxCapacity": 10}]},
             {"name": "Blood", "components": [{"type": "DropZoneStorage"},
                                              {"type": "StorageRenderer", "transportableStorage": {"ref": "back"}}]}])");
    StorageRenderer& renderer = Renderer("Blood");
    auto& zone = Find<DropZoneStorage>("Blood");
    auto& back = Find<TransportableStorage>("Back");
    int received = 0;
    (void)back.ItemRecieveAction.Subscribe([&] { ++received; });

    renderer.Initialize(&zone);  // bound again, as the vampire's storage does at its start
    for (int i = 0; i < 3; ++i) {
        zone.AddItem();
    }
    EXPECT_EQ(renderer.ItemList().size(), 3u);
    // A second subscription left over from binding twice would make this 6.
    EXPECT_EQ(back.Count(), 3) << "one item per counted unit, however often the renderer was bound";
    EXPECT_EQ(received, 3);

    // The renderer drops its newest model while the stack keeps the item, so the two lists part: 2
    // in one, 3 in the other.
    zone.RemoveItem();
    world.Step();
    EXPECT_EQ(renderer.ItemList().size(), 2u);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_TRUE(back.StackedItems()[2]) << "a counted removal must not destroy an item the stack holds";

    auto& other = world.CreateNode("Other").AddComponent<DropZoneStorage>();
    renderer.Initialize(&other);
    // Gives pending destruction the chance to happen, so that the checks below would show a lost
    // item.
    world.Step();
    EXPECT_EQ(back.Count(), 3);
    for (const auto& item : back.StackedItems()) {
        EXPECT_TRUE(item) << "re-binding must not destroy models the stack holds";
    }
    zone.AddItem();
    EXPECT_EQ(back.Count(), 3) << "the first storage is let go";
    other.AddItem();
    EXPECT_EQ(back.Count(), 4);
}

TEST_F(ZoneContentTest, TypeChangeDestroysShownModelsAndRendererWithoutStorageStaysOff) {
    Load(R"([{"name": "Pile", "components": [{"type": "DropZoneStorage"}, {"type": "StorageRenderer"}]},
             {"name": "Bare", "components": [{"type": "StorageRenderer"}]}])");
    StorageRenderer& renderer = Renderer("Pile");
    auto& zone = Find<DropZoneStorage>("Pile");
    for (int i = 0; i < 4; ++i) {
        zone.AddItem();
    }
    // No stack is linked here, so nothing else holds the models and a type change destroys them
    // all.
    zone.ChangeItemType(ItemType::BloodOrb);
    world.Step();
    EXPECT_TRUE(renderer.ItemList().empty());
    EXPECT_EQ(zone.GetNode().ChildCount(), 0u);

    StorageRenderer& bare = Renderer("Bare");
    // This node has no zone storage, so after Construct the renderer has nothing to follow and is
    // switched off.
    EXPECT_FALSE(bare.IsEnabled());
    EXPECT_EQ(bare.Storage(), nullptr);
}

TEST_F(ZoneContentTest, RendererBugLogsEveryChange) {
    Load(
        R"([{"name": "Pile", "components": [{"type": "DropZoneStorage"}, {"type": "StorageRendererBug"}]}])");
    world.Step();
    auto& zone = Find<DropZoneStorage>("Pile");
    zone.AddItem();
    zone.RemoveItem();
    // One line is due for the add and one for the removal. The whole text is compared, so other
    // log lines do not count.
    int lines = 0;
    for (const auto& line : log.Lines()) {
        lines += line.text == "<color=red> ERROR </color>" ? 1 : 0;
    }
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace items_test
