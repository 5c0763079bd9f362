/*
 * Runs an inventory of orb items against a real save store and a test world, and checks its list,
 * its change event and the JSON it leaves on disk. Items go in and out through the static
 * GameplayEvents senders, and results are read back from the component, the counter in Session and
 * the saved file. Restart swaps the whole Session for a new one over the same data folder, which
 * is how loading is exercised. Later fixtures build on this one: one feeds in damaged saves, the
 * other hangs a row of icons on the inventory.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/save/SaveFixture.h"
#include "OrbsFixture.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "progression/Inventory.h"
#include "progression/InventoryUI.h"
#include "progression/OrbItem.h"

namespace {

using engine::Node;
using Ostravine::Lite::Utils::SaveSystemJson;

// An inventory that knows the four orb items, on a real store in a fresh data folder; `Restart`
// starts a new world from the same files.
class InventoryTest : public save_test::SaveFixture {
protected:
    // The order matters: Restart loads the orb items by path, so their types must be registered
    // and their files written before it runs.
    void SetUp() override {
        SaveFixture::SetUp();
        orbs_test::RegisterOrbTypes();
        orbs_test::WriteOrbItems(assets);
        Restart();
    }
    // The session goes first because its components hold references to cached assets; the cache is
    // emptied next, so the following test loads its own files afresh.
    void TearDown() override {
        session.reset();
        engine::ClearAssetCache();
        SaveFixture::TearDown();
    }

    void Restart() {
        // Assigning the new session directly would build it while the old one still lived.
        // Resetting first keeps two inventories from overlapping, which matters because the
        // class-wide instance stays with the first one until it is gone.
        session.reset();
        session = std::make_unique<Session>();
        Load(session->store);
        session->inventory = &MakeInventory("Inventory");
        // Subscribed after Construct, so the counter holds just the announcements made from here
        // on.
        session->inventory->Construct(session->store);
        (void)session->inventory->OnItemChanged.Subscribe([this] { ++session->changes; });
    }
    Inventory& MakeInventory(const std::string& name) {
        Node& node = session->world.CreateNode(name);
        // The node stays inactive until the known items are set, so whatever the component does on
        // activation already finds the list filled.
        node.SetActive(false);
        auto& made = node.AddComponent<Inventory>();
        made.SetKnownItems({Item("Default"), Item("Vampiric"), Item("Fire"), Item("Ice")});
        node.SetActive(true);
        return made;
    }
    static engine::AssetRef<OrbItemData> Item(const std::string& type) {
        return orbs_test::OrbItemAsset(type);
    }
    // Gives raw asset pointers in list order. Comparing them with Item(type).Get() checks
    // identity, not equal content, and relies on the asset cache returning one object per path.
    std::vector<const OrbItemData*> Listed() const {
        std::vector<const OrbItemData*> listed;
        for (const auto& item : session->inventory->OrbItems()) {
            listed.push_back(item.Get());
        }
        return listed;
    }
    std::string Saved() {
        // Reading the file before the store's writer has finished could show an older save.
        session->store.WaitForWriter();
        return Member("SaveData", Inventory::INVENTORY_ID);
    }

    // Members are destroyed in reverse order, so the world and its inventory go before the store
    // that the inventory was constructed with.
    struct Session {
        SaveSystemJson store{"SaveData"};
        engine::testing::TestWorld world;
        Inventory* inventory = nullptr;
        int changes = 0;
    };
    content_test::TempAssets assets;
    std::unique_ptr<Session> session;
};

TEST_F(InventoryTest, AnItemPutIntoASlotIsListedAndSavedOnceAndTheStartingItemNever) {
    GameplayEvents::SendAddOrbItemAction(Item("Fire").Get());
    // Of three sends one counts: the second Fire is already listed, and Default is flagged as the
    // starting item. Hence one change and one saved entry.
    GameplayEvents::SendAddOrbItemAction(Item("Fire").Get());
    GameplayEvents::SendAddOrbItemAction(Item("Default").Get());
    EXPECT_EQ(Listed(), std::vector<const OrbItemData*>{Item("Fire").Get()});
    EXPECT_EQ(session->changes, 1);
    EXPECT_EQ(Saved(), R"([{"path":"Orbs/Fire"}])");

    GameplayEvents::SendRemoveOrbItemAction(Item("Ice").Get());
    EXPECT_EQ(session->changes, 1) << "an item not listed changes nothing";
    GameplayEvents::SendRemoveOrbItemAction(Item("Fire").Get());
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(session->changes, 2);
    EXPECT_EQ(Saved(), "[]");
}

TEST_F(InventoryTest, ARestartReadsTheVeryAssetsBackAndAnnouncesThemBeforeTheFirstFrame) {
    GameplayEvents::SendAddOrbItemAction(Item("Ice").Get());
    GameplayEvents::SendAddOrbItemAction(Item("Vampiric").Get());
    // The asset cache is not cleared here, so the reloaded list must hold the same pointers as
    // before, in the order the items were added.
    Restart();
    EXPECT_EQ(Listed(), (std::vector<const OrbItemData*>{Item("Ice").Get(), Item("Vampiric").Get()}));
    // The loaded list is there at once, but its announcement waits for the first step, so a
    // listener that subscribes after Construct still hears it.
    EXPECT_EQ(session->changes, 0);
    session->world.Step();
    EXPECT_EQ(session->changes, 1);
}

struct BadSaveCase {
    const char* name;
    const char* saved;
    std::vector<std::string> kept;  // orb types listed after the load
    const char* warning;            // what the warning says besides the key
    const char* writtenBack;
};

class BadSavedInventory : public InventoryTest, public ::testing::WithParamInterface<BadSaveCase> {};

TEST_P(BadSavedInventory, IsNamedTheRestIsKeptAndTheMendedListWrittenBack) {
    // Puts raw JSON text under the inventory's key and saves it, so the following Restart meets
    // the damaged value as if an earlier run had left it.
    session->store.SetValueText(Inventory::INVENTORY_ID, GetParam().saved);
    session->store.SaveData();
    engine::LogCapture log;
    Restart();
    std::vector<const OrbItemData*> kept;
    for (const std::string& type : GetParam().kept) {
        kept.push_back(Item(type).Get());
    }
    EXPECT_EQ(Listed(), kept);
    bool named = false;
    for (const auto& line : log.Lines()) {
        // One line has to carry everything: the warning level, the node with its key, and the text
        // of this case.
        named = named ||
                (line.level == engine::LogLevel::Warning &&
                 line.text.find("Inventory on node 'Inventory': saved \"inventory\"") != std::string::npos &&
                 line.text.find(GetParam().warning) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no warning names the key and " << GetParam().warning;
    // Nothing has changed the list since the load, so the mended text must come from loading
    // alone.
    EXPECT_EQ(Saved(), GetParam().writtenBack);
}

// A value that is not a list leaves nothing, while a bad entry costs just itself. For example, [7,
// Ice] warns about 7, lists Ice and leaves a file with the Ice entry alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSavedInventory,
    ::testing::Values(BadSaveCase{"NotAList", R"("Orbs/Fire")", {}, R"(is "Orbs/Fire", not a list)", "[]"},
                      BadSaveCase{"ARecordAlone", R"({"path":"Orbs/Fire"})", {}, "not a list", "[]"},
                      BadSaveCase{"AnUnknownAsset",
                                  R"([{"path":"Orbs/Missing"},{"path":"Orbs/Fire"}])",
                                  {"Fire"},
                                  R"(holds {"path":"Orbs/Missing"}, no orb item)",
                                  R"([{"path":"Orbs/Fire"}])"},
                      BadSaveCase{"AnEntryOfTheWrongKind",
                                  R"([7,{"path":"Orbs/Ice"}])",
                                  {"Ice"},
                                  "holds 7, no orb item",
                                  R"([{"path":"Orbs/Ice"}])"},
                      BadSaveCase{"AnItemTwice",
                                  R"([{"path":"Orbs/Fire"},{"path":"Orbs/Fire"}])",
                                  {"Fire"},
                                  "an item listed before",
                                  R"([{"path":"Orbs/Fire"}])"}),
    [](const ::testing::TestParamInfo<BadSaveCase>& info) { return std::string(info.param.name); });

TEST_F(InventoryTest, TheFirstInventoryHoldsTheClassWideRoleUntilItIsGone) {
    EXPECT_EQ(Inventory::instance.Get(), session->inventory);
    Inventory& second = MakeInventory("Second");
    EXPECT_EQ(Inventory::instance.Get(), session->inventory);
    // Second is still alive at this point, yet it does not inherit the role: the instance becomes
    // null, and the next inventory created, Third, takes it.
    session->world.GetWorld().Destroy(session->inventory->GetNode());
    session->world.Step();
    EXPECT_EQ(Inventory::instance.Get(), nullptr);
    Inventory& third = MakeInventory("Third");
    EXPECT_EQ(Inventory::instance.Get(), &third);
    EXPECT_NE(&second, &third);
}

// A row of five icons following the inventory.
class InventoryRow : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        Node& row = session->world.CreateNode("Row");
        std::vector<engine::Ref<OrbItem>> slots;
        for (int i = 0; i < 5; ++i) {
            Node& node = row.CreateChild("Icon" + std::to_string(i));
            auto& icon = node.AddComponent<OrbItem>();
            icon.SetIcon(node.AddComponent<engine::Image>());
            icon.AddItem(Item("Ice"));  // what a stale row might show
            icons.push_back(&icon);
            slots.emplace_back(icon);
        }
        row.AddComponent<InventoryUI>().SetSlots(slots);
    }
    // A disabled image reads as "(hidden)" whatever its sprite, so a test that cares about a
    // leftover sprite has to check that field separately.
    std::string Shown(int i) const {
        const auto* image = icons[i]->GetComponent<engine::Image>();
        return image->IsEnabled() ? image->sprite : "(hidden)";
    }
    std::vector<OrbItem*> icons;
};

TEST_F(InventoryRow, ThreeItemsShowInTheFirstThreeIconsAndTheRestAreClearedAndHidden) {
    for (const char* type : {"Fire", "Vampiric", "Ice"}) {
        GameplayEvents::SendAddOrbItemAction(Item(type).Get());
    }
    // The row fills on this first step. Later changes reach it straight through the event, which
    // is why the removal below is checked without another step.
    session->world.Step();
    EXPECT_EQ(Shown(0), "UI/Orbs/Fire");
    EXPECT_EQ(Shown(1), "UI/Orbs/Vampiric");
    EXPECT_EQ(Shown(2), "UI/Orbs/Ice");
    EXPECT_EQ(icons[1]->OrbType(), OrbType::Vampiric);
    for (int i : {3, 4}) {
        EXPECT_EQ(Shown(i), "(hidden)");
        EXPECT_EQ(icons[i]->Data(), nullptr);
        EXPECT_EQ(icons[i]->GetComponent<engine::Image>()->sprite, "");
    }
    // Removing the first item moves the others up: Vampiric goes from icon 1 to 0, Ice from 2 to
    // 1, and icon 2 is hidden.
    GameplayEvents::SendRemoveOrbItemAction(Item("Fire").Get());
    EXPECT_EQ(Shown(0), "UI/Orbs/Vampiric") << "the row follows every change";
    EXPECT_EQ(Shown(2), "(hidden)");
}

TEST(InventoryRowAlone, ARowWithoutAnInventoryIsNamedAndLeftAsItIs) {
    // The error is expected, so it is kept off stderr but still captured. The inner scope ends the
    // world before stderr output is turned on again.
    engine::SetLogToStderr(false);
    engine::LogCapture log;
    {
        engine::testing::TestWorld world;
        world.CreateNode("Row").AddComponent<InventoryUI>();
        world.Step();
    }
    engine::SetLogToStderr(true);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "InventoryUI on node 'Row': the scene has no Inventory"));
}

}  // namespace
