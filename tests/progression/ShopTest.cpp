#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EconomyFixture.h"
#include "core/GameplayEvents.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "progression/BuyableItem.h"
#include "progression/UpgradeItem.h"
#include "progression/UpgradeItemsManager.h"
#include "unlockables/UnlockableBase.h"

namespace economy_test {
namespace {

// A shop entry widget "<id>" of `type` with its labels, icon and buy button as children.
nlohmann::json ShopWidget(const std::string& id, const std::string& type, bool canReset = false) {
    auto child = [&](const std::string& part, const std::string& component) {
        return nlohmann::json{
            {"id", id + "-" + part}, {"name", part}, {"components", {{{"type", component}}}}};
    };
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", type},
               {"_icon", {{"ref", id + "-Icon"}}},
               {"_priceText", {{"ref", id + "-Price"}}},
               {"_info", {{"ref", id + "-Info"}}},
               {"_multiplier", {{"ref", id + "-Plus"}}},
               {"_currentStat", {{"ref", id + "-Figure"}}},
               {"BuyButton", {{"ref", id + "-Buy"}}},
               {"CanReset", canReset}}}},
            {"children",
             {child("Icon", "Image"), child("Price", "Text"), child("Info", "Text"), child("Plus", "Text"),
              child("Figure", "Text"), child("Buy", "Button")}}};
}

// A sellable unlockable with a price and, optionally, a prerequisite.
nlohmann::json ShopUnlockable(const std::string& id, int price, const std::string& defaultState,
                              const std::string& required = "") {
    nlohmann::json prerequisites = nlohmann::json::array();
    if (!required.empty()) {
        prerequisites.push_back({{"ref", required}});
    }
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", "UnlockableObject"},
               {"UnlockableId", id},
               {"_defaultState", defaultState},
               {"_unlockRequirements", {{"money", price}, {"requiredToUnlock", prerequisites}}},
               {"unlockedObject", {{"ref", id + "-open"}}}}}},
            {"children", {{{"id", id + "-open"}, {"name", "Open"}}}}};
}

// The shop screen over the economy's managers: its widgets in display order, three tab pages and
// three tab images, and its entries in "Shop/Test".
class ShopTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::RegisterUiTypes();
        _upgrades = GameplayEvents::UpgradeAction.Subscribe([this] { ++upgradesAnnounced; });
    }
    void TearDown() override {
        GameplayEvents::UpgradeAction.Unsubscribe(_upgrades);
        EconomyFixture::TearDown();
    }

    // Loads the shop with `entries` (each {ID, Multiplier}) for `widgets` (each {id, type}).
    void StartShop(const nlohmann::json& entries, const std::vector<nlohmann::json>& widgets) {
        extraAssets["Shop/Test"] = {
            {"kind", "asset"}, {"type", "UpgradeItemDataBase"}, {"fields", {{"Items", entries}}}};
        nlohmann::json refs = nlohmann::json::array();
        nlohmann::json children = nlohmann::json::array();
        for (const nlohmann::json& widget : widgets) {
            refs.push_back({{"ref", widget["id"]}});
            children.push_back(widget);
        }
        for (const char* page :
             {"PlayerPage", "BatsPage", "BuildingPage", "PlayerTab", "BatsTab", "BuildingTab"}) {
            nlohmann::json node = {{"id", page}, {"name", page}};
            if (std::string(page).ends_with("Tab")) {
                node["components"] = {{{"type", "Image"}}};
            }
            children.push_back(node);
        }
        extraNodes.push_back({{"id", "screen"},
                              {"name", "ShopScreen"},
                              {"components",
                               {{{"type", "UpgradeItemsManager"},
                                 {"upgrades", refs},
                                 {"upgradeItemDataBase", {{"asset", "Shop/Test"}}},
                                 {"_vampireSettingScreen", {{"ref", "PlayerPage"}}},
                                 {"_batsScreen", {{"ref", "BatsPage"}}},
                                 {"_buildingSettingScreen", {{"ref", "BuildingPage"}}},
                                 {"_light", "Shop/Light"},
                                 {"_dark", "Shop/Dark"},
                                 {"_playerSettings", {{"ref", "PlayerTab"}}},
                                 {"_batsSettings", {{"ref", "BatsTab"}}},
                                 {"_buildingSettings", {{"ref", "BuildingTab"}}}}}},
                              {"children", children}});
        Start();
    }

    UpgradeItemsManager& Screen() { return Find<UpgradeItemsManager>("ShopScreen"); }
    template <class T = UIItem>
    T& Widget(const std::string& id) {
        return *Scene().Find("ShopScreen/" + id)->GetComponent<T>();
    }
    std::string Label(const std::string& id, const std::string& part) {
        return Scene().Find("ShopScreen/" + id + "/" + part)->GetComponent<engine::Text>()->text;
    }
    bool Buyable(const std::string& id) {
        return Scene().Find("ShopScreen/" + id + "/Buy")->GetComponent<engine::Button>()->interactable;
    }
    // "price figure +increment buyable" of an entry, as a player reads it.
    std::string Shown(const std::string& id) {
        return Label(id, "Price") + " " + Label(id, "Figure") + " " + Label(id, "Plus") + " " +
               (Buyable(id) ? "buyable" : "shut");
    }

    int upgradesAnnounced = 0;

private:
    engine::EventHandle _upgrades;
};

const nlohmann::json kStatEntries = nlohmann::json::parse(R"([
    {"ID": "player_capacity", "Multiplier": 1, "Info": "Carry more"},
    {"ID": "player_speed", "Multiplier": 0.5},
    {"ID": "no_such_stat", "Multiplier": 0.1}
])");

TEST_F(ShopTest, EntriesShowPriceFigureAndIncrementAndTheirButtonsFollowTheBalanceLive) {
    StartShop(kStatEntries, {ShopWidget("A", "UpgradeItem"), ShopWidget("B", "UpgradeItem"),
                             ShopWidget("C", "UpgradeItem")});
    EXPECT_EQ(Shown("A"), "2 1 +1 shut");
    EXPECT_EQ(Label("A", "Info"), "Carry more");
    EXPECT_EQ(Shown("B"), "1 0.5 +0.5 shut");
    // An id the stat database lacks is never for sale, and is named once however often it is shown.
    EXPECT_EQ(Shown("C"), "MAX 0 +0.1 shut");

    Manager().AddMoney(1);
    EXPECT_EQ(Shown("A"), "2 1 +1 shut");
    EXPECT_EQ(Shown("B"), "1 0.5 +0.5 buyable");
    Manager().AddMoney(1);  // money reaching the price opens the entry without reopening the shop
    EXPECT_EQ(Shown("A"), "2 1 +1 buyable");
    Manager().SinkMoney(2);
    EXPECT_EQ(Shown("A"), "2 1 +1 shut");
    int named = 0;
    for (const engine::LogCapture::Line& line : _log.Lines()) {
        named +=
            line.level == engine::LogLevel::Error &&
            line.text.find("UpgradeItem on ShopScreen/C: the stat database has no stat \"no_such_stat\"") !=
                std::string::npos;
    }
    EXPECT_EQ(named, 1);
}

TEST_F(ShopTest, IncrementsAreWrittenInTheirShortestDecimalForm) {
    StartShop(nlohmann::json::array(), {ShopWidget("A", "UIItem")});
    struct Case {
        float multiplier;
        int price;
        const char* shown;
    };
    for (const Case& c : {Case{0.1f, 3, "3  +0.1"}, Case{0.25f, 0, "0  +0.25"}, Case{2.f, 10, "10  +2"},
                          Case{12.5f, 7, "7  +12.5"}, Case{0.f, -1, "MAX  "}, Case{-1.f, -5, "MAX  "}}) {
        SCOPED_TRACE(c.shown);
        Widget("A").UpdateItem("", c.price, c.multiplier, "", "player_speed");
        EXPECT_EQ(Label("A", "Price") + " " + Label("A", "Figure") + " " + Label("A", "Plus"), c.shown);
        EXPECT_EQ(Widget("A").Price(), c.price);
    }
}

TEST_F(ShopTest, BuyingATierPaysAnnouncesItAndShowsTheNextOne) {
    StartShop(kStatEntries, {ShopWidget("A", "UpgradeItem"), ShopWidget("B", "UpgradeItem")});
    Manager().AddMoney(3);
    Widget<UpgradeItem>("A").Upgrade();
    EXPECT_EQ(Manager().Money(), 1);
    EXPECT_EQ(Stats().GetStatTier("player_capacity"), 1);
    EXPECT_EQ(upgradesAnnounced, 1);
    EXPECT_EQ(Shown("A"), "5 2 +1 shut");
    EXPECT_EQ(Saved(StatManager::STAT_TIERS), R"({"player_capacity":1})");

    // Refused: not enough money. Nothing is announced or saved.
    Widget<UpgradeItem>("A").Upgrade();
    EXPECT_TRUE(_log.Contains("<color=yellow> cannot upgrade </color>"));
    EXPECT_EQ(upgradesAnnounced, 1);
    EXPECT_EQ(Manager().Money(), 1);

    // The last tier of a stat leaves it at "MAX" with its button shut, whatever the balance.
    Widget<UpgradeItem>("B").Upgrade();
    Manager().AddMoney(50);
    EXPECT_EQ(upgradesAnnounced, 2);
    EXPECT_EQ(Shown("B"), "MAX 0 +0.5 shut");
    Widget<UpgradeItem>("B").Upgrade();
    EXPECT_EQ(upgradesAnnounced, 2);
    EXPECT_EQ(Manager().Money(), 50);
}

TEST_F(ShopTest, EachWidgetFollowsTheStatsOnceHoweverOftenTheShopRefreshesAndStopsWhenGone) {
    StartShop(kStatEntries, {ShopWidget("A", "UpgradeItem"), ShopWidget("B", "UpgradeItem")});
    const std::size_t listening = Stats().OnStatsChanged.Count();
    for (int i = 0; i < 50; ++i) {
        Manager().AddMoney(1);
    }
    Screen().OpenBats();
    EXPECT_EQ(Stats().OnStatsChanged.Count(), listening);

    Stats().UpgradeStat("player_capacity");  // bought elsewhere: the figure follows
    EXPECT_EQ(Label("A", "Figure"), "2");

    Scene().GetWorld().Destroy(*Scene().Find("ShopScreen/A"));
    Step();
    EXPECT_EQ(Stats().OnStatsChanged.Count(), listening - 1);
    Stats().ResetStat("player_capacity");  // reaches no destroyed widget
    EXPECT_EQ(Label("B", "Figure"), "0.5");
}

TEST_F(ShopTest, ACallbackThatReplacesItselfRunsToItsEnd) {
    extraNodes = {ShopWidget("Loose", "UpgradeItem")};  // a widget of its own, outside the shop's refreshes
    StartShop(kStatEntries, {});
    UpgradeItem& widget = Find<UpgradeItem>("Loose");
    widget.SetGameManager(&Manager());
    widget.SetStatManager(&Stats());
    widget.UpdateItem("", 2, 1.f, "", "player_capacity");
    std::string seen;
    // Long enough to live on the heap, so that a callback destroyed while it runs is caught reading it.
    const std::string words = "a callback that outlives its own replacement";
    widget.SetCallback([&widget, &seen, words] {
        widget.SetCallback([] {});
        seen = words;
    });
    Manager().AddMoney(2);
    widget.Upgrade();
    EXPECT_EQ(seen, words);
}

TEST_F(ShopTest, TheShopRefreshesAfterAPurchaseThroughItsOwnCallback) {
    StartShop(kStatEntries, {ShopWidget("A", "UpgradeItem"), ShopWidget("B", "UpgradeItem")});
    Manager().SetMoney(3);  // set without a money event: only the purchase's own refreshes show it
    Widget<UpgradeItem>("B").Upgrade();
    EXPECT_EQ(Shown("A"), "2 1 +1 buyable");
    EXPECT_EQ(Shown("B"), "MAX 0 +0.5 shut");
}

TEST_F(ShopTest, MoreEntriesThanWidgetsAreNotShownAndWidgetsWithoutAnEntryAreHidden) {
    StartShop(nlohmann::json::parse(R"([{"ID": "player_capacity"}])"),
              {ShopWidget("A", "UpgradeItem"), ShopWidget("B", "UpgradeItem")});
    EXPECT_TRUE(Scene().Find("ShopScreen/A")->IsActiveSelf());
    EXPECT_FALSE(Scene().Find("ShopScreen/B")->IsActiveSelf());
    EXPECT_EQ(Label("A", "Plus"), "");  // no increment above 0
}

TEST_F(ShopTest, TabsShowOnePageAndLightTheirOwnImage) {
    StartShop(kStatEntries, {ShopWidget("A", "UpgradeItem")});
    auto state = [this] {
        std::string shown;
        for (const char* page : {"PlayerPage", "BatsPage", "BuildingPage"}) {
            shown += Scene().Find(std::string("ShopScreen/") + page)->IsActiveSelf() ? "+" : "-";
        }
        for (const char* tab : {"PlayerTab", "BatsTab", "BuildingTab"}) {
            shown +=
                " " + Scene().Find(std::string("ShopScreen/") + tab)->GetComponent<engine::Image>()->sprite;
        }
        return shown;
    };
    Screen().OpenBats();
    EXPECT_EQ(state(), "-+- Shop/Dark Shop/Light Shop/Dark");
    Screen().OpenBuilding();
    EXPECT_EQ(state(), "--+ Shop/Dark Shop/Dark Shop/Light");
    Screen().OpenVampireSettings();
    EXPECT_EQ(state(), "+-- Shop/Light Shop/Dark Shop/Dark");

    int closes = 0;
    const engine::EventHandle closing = GameplayEvents::CloseShopEvent.Subscribe([&] { ++closes; });
    Screen().CloseButton();
    GameplayEvents::CloseShopEvent.Unsubscribe(closing);
    EXPECT_EQ(closes, 1);
}

TEST_F(ShopTest, ResetReturnsOnlyTheEntriesMarkedForItToTheirFirstTier) {
    StartShop(kStatEntries, {ShopWidget("A", "UpgradeItem", true), ShopWidget("B", "UpgradeItem", false)});
    Manager().AddMoney(3);
    Widget<UpgradeItem>("A").Upgrade();
    Widget<UpgradeItem>("B").Upgrade();
    Screen().Reset();
    EXPECT_EQ(Saved(StatManager::STAT_TIERS), R"({"player_capacity":0,"player_speed":1})");
    EXPECT_EQ(Shown("A"), "2 1 +1 shut");
}

// An unlockable sold in the shop: "Gate" costs 4; "Tower" needs the gate first.
class BuyableShopTest : public ShopTest {
protected:
    void StartWithUnlockables() {
        extraNodes = {ShopUnlockable("Gate", 4, "Locked"), ShopUnlockable("Tower", 6, "Hidden", "Gate")};
        listedUnlockables = {"Gate", "Tower"};
        StartShop(nlohmann::json::parse(R"([{"ID": "Gate"}, {"ID": "Tower"}])"),
                  {ShopWidget("G", "BuyableItem"), ShopWidget("T", "BuyableItem")});
    }
    void ClickBuy(const std::string& id) {
        engine::PointerEventData click;
        Scene().Find("ShopScreen/" + id + "/Buy")->GetComponent<engine::Button>()->OnPointerClick(click);
    }
    bool Offered(const std::string& id) { return Scene().Find("ShopScreen/" + id)->IsActiveSelf(); }
};

TEST_F(BuyableShopTest, AnUnlockableIsPricedByItsOwnPriceSoldOnceAndOfferedOnlyWhenItsPrerequisitesAreOpen) {
    StartWithUnlockables();
    EXPECT_EQ(Label("G", "Price"), "4");
    EXPECT_FALSE(Buyable("G"));
    EXPECT_FALSE(Offered("T"));

    Manager().AddMoney(4);
    EXPECT_TRUE(Buyable("G"));
    ClickBuy("G");
    EXPECT_EQ(Manager().Money(), 0);
    EXPECT_EQ(Find<UnlockableBase>("Gate").CurrentState(), UnlockableState::Unlocked);
    EXPECT_EQ(Label("G", "Price"), "ADDED");
    EXPECT_FALSE(Buyable("G"));
    EXPECT_EQ(Widget("G").Price(), -1);
    EXPECT_TRUE(Offered("T"));
    EXPECT_EQ(Label("T", "Price"), "6");

    Manager().AddMoney(10);
    EXPECT_FALSE(Buyable("G")) << "an owned unlockable is never sold again";
}

TEST_F(BuyableShopTest, AnUnlockableOpenAtTheStartShowsAddedAtOnce) {
    StartWithUnlockables();
    Manager().AddMoney(4);
    ClickBuy("G");
    Start();  // a restart
    Manager().AddMoney(20);
    EXPECT_EQ(Label("G", "Price"), "ADDED");
    EXPECT_FALSE(Buyable("G"));
    EXPECT_TRUE(Buyable("T"));
}

}  // namespace
}  // namespace economy_test
