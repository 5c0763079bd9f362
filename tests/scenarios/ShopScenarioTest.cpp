#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/Cow.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/UIManager.h"
#include "progression/Shop.h"
#include "scenarios/GameSceneFixture.h"
#include "unlockables/BloodOrb.h"

namespace scenario_test {
namespace {

// The shop south-west of the vampire's start, its screen and the level bar, played through touches.
class ShopVisit : public GameScene {
protected:
    static constexpr const char* kScreen = "Game/UI/ShopScreen";
    static constexpr float kRunSpeed = 5.5f;  // about what a drag of 150 pixels gives

    BloodOrb& Orb() { return Get<BloodOrb>("Game/BloodOrb"); }
    void PressP(int times) {
        std::string keys;
        for (int i = 0; i < times; ++i) {
            keys += std::to_string(0.05 * i) + " key P\n";
        }
        Play(keys, "development drops");
        Seconds(0.05 * times + 0.1);
    }
    bool ShopShown() { return Game().Find(kScreen)->IsActiveInTree(); }
    ::Shop& TheShop() { return Get<::Shop>("Game/Shop"); }
    float ToTheShop() { return glm::distance(Feet(), Game().Find("Game/Shop")->Position()); }
    // An entry of the shop screen as a player reads it: "price figure".
    std::string Entry(const std::string& page, const std::string& entry) {
        const std::string at = std::string(kScreen) + "/" + page + "/" + entry;
        return TextOf(at + "/Buy/Price") + " " + TextOf(at + "/Figure");
    }
    float Bar() { return Get<engine::Image>(std::string(kScreen) + "/LevelBar/Fill").fillAmount; }
    // A finger down and up on the middle of a widget, where it shows on the screen.
    void Tap(const std::string& path, const std::string& name) {
        // The widget's rectangle is in the run's pixels, the touches in those of the fixture's screen.
        const glm::vec2 run(engine::Screen::Width(), engine::Screen::Height());
        const glm::vec2 at = Get<engine::RectTransform>(path).ScreenRect().Center() * _screen / run;
        const std::string point = std::to_string(at.x) + " " + std::to_string(at.y);
        Play("0 down 0 " + point + "\n0.05 up 0 " + point, name);
        Seconds(0.15);
    }
    void TapBuy(const std::string& page, const std::string& entry) {
        Tap(std::string(kScreen) + "/" + page + "/" + entry + "/Buy", "buy " + entry);
    }
    // Walks straight towards (x, z) until within `near` of it, or until something stops the vampire.
    void WalkTowards(float x, float z, float near) {
        for (int leg = 0; leg < 6; ++leg) {
            const glm::vec2 to = glm::vec2(x, z) - glm::vec2(Feet().x, Feet().z);
            const float distance = glm::length(to);
            if (distance < near || ShopShown()) {
                return;
            }
            const glm::vec2 drag = to / distance * 150.f;
            Walk(static_cast<int>(drag.x), static_cast<int>(drag.y),
                 std::max(0.2f, (distance - near) / kRunSpeed));
        }
    }
    void GoToTheShop() {
        const glm::vec3 shop = Game().Find("Game/Shop")->Position();
        WalkTowards(shop.x, shop.z, 2.f);
    }
    // Up to a cow and standing there until it is drunk dry.
    void DrinkDry(const std::string& cow) {
        const glm::vec3 at = Game().Find("Game/Cows/" + cow)->Position();
        WalkTowards(at.x - 1.6f, at.z, 0.3f);
        for (int frame = 0; frame < 1000 && Get<::Cow>("Game/Cows/" + cow).IsAlive(); ++frame) {
            Step();
        }
        ASSERT_FALSE(Get<::Cow>("Game/Cows/" + cow).IsAlive()) << cow << " never drained: " << Where();
    }
    // To the shop, one tier bought on `page`, and away again; the money spent and the bar it left.
    std::string BuyAtTheShop(const std::string& page, const std::string& entry) {
        GoToTheShop();
        EXPECT_TRUE(ShopShown()) << Where();
        const int before = Manager().Money();
        if (page == "BatsPage") {
            Tap(std::string(kScreen) + "/BatsTab", "bats tab");
        }
        TapBuy(page, entry);
        char bar[16];
        std::snprintf(bar, sizeof(bar), "%.2f", Bar());
        const std::string bought = "paid " + std::to_string(before - Manager().Money()) + " bar " + bar +
                                   " " + TextOf(std::string(kScreen) + "/Level");
        Tap(std::string(kScreen) + "/Close", "close");
        Walk(0, 150, 0.6);  // out of the shop's volume
        return bought;
    }
    bool SkinShown(int level) {
        return Game().Find("Game/Vampire/Body/Model/Cape/Skin" + std::to_string(level))->IsActiveInTree();
    }
    std::string Portrait() { return Get<engine::Image>(std::string(kScreen) + "/Portrait").sprite; }
    std::string Where() {
        return "at (" + std::to_string(Feet().x) + ", " + std::to_string(Feet().z) + "), " +
               std::to_string(ToTheShop()) + " from the shop, money " + std::to_string(Manager().Money());
    }
};

TEST_F(ShopVisit, TheShopOpensOnArrivalSellsATierFillsTheBarAndReopensOnlyASecondAfterAnExit) {
    // The shop wakes two seconds after the scene starts, a few frames of which the tap to play took.
    const double tapped = _world->Clock().time;
    while (!TheShop().CanFunction() && _world->Clock().time - tapped < 3.0) {
        Step();
    }
    EXPECT_GT(_world->Clock().time - tapped, ::Shop::kWarmUpSeconds - 0.5);
    EXPECT_LE(_world->Clock().time - tapped, ::Shop::kWarmUpSeconds);

    Walk(0, 150, 1.3);  // north through the pile: a full back
    ASSERT_EQ(Back().Count(), 5);
    ASSERT_EQ(Manager().Money(), 5);
    ASSERT_FALSE(ShopShown());

    GoToTheShop();
    ASSERT_TRUE(ShopShown()) << Where();
    EXPECT_TRUE(UIManager::ShopOpen);
    EXPECT_LT(ToTheShop(), ::Shop::kOpenDistance);
    const glm::vec3 standing = Feet();
    Walk(150, 0, 0.5);  // a drag while the shop is open moves nothing
    EXPECT_LT(glm::distance(Feet(), standing), 0.01f) << Where();

    // Two drops of the blood orb's development key beside a full back: the payment takes the orb's
    // pile first, then the back.
    PressP(2);
    ASSERT_EQ(Manager().Money(), 7);
    ASSERT_EQ(Orb().CurrentCapacity(), 2);
    EXPECT_EQ(Entry("VampirePage", "Capacity"), "5 2");
    EXPECT_EQ(Entry("VampirePage", "Speed"), "4 0.5");
    TapBuy("VampirePage", "Capacity");
    EXPECT_EQ(Manager().Money(), 2);
    EXPECT_EQ(Orb().CurrentCapacity(), 0);
    EXPECT_EQ(Back().Count(), 2);
    EXPECT_EQ(Saved("statTiers"), R"({"player_capacity":1})");
    EXPECT_EQ(Entry("VampirePage", "Capacity"), "20 3");
    EXPECT_FLOAT_EQ(Bar(), 0.25f);
    EXPECT_EQ(TextOf(std::string(kScreen) + "/Level"), "LV 1");
    EXPECT_EQ(Saved("current_upgrade_value"), "0.25");

    // Too dear: the button is shut and a tap buys nothing, until the money reaches the price while the
    // shop stays open.
    const std::string speed = std::string(kScreen) + "/VampirePage/Speed/Buy";
    EXPECT_FALSE(Get<engine::Button>(speed).interactable);
    const float shut = Get<engine::Image>(speed).color.r;
    TapBuy("VampirePage", "Speed");
    EXPECT_EQ(Saved("statTiers"), R"({"player_capacity":1})") << "a too-dear entry sold";
    PressP(2);
    EXPECT_TRUE(Get<engine::Button>(speed).interactable);
    EXPECT_GT(Get<engine::Image>(speed).color.r, shut * 2.f)
        << "an open button is drawn as dim as a shut one";
    TapBuy("VampirePage", "Speed");
    EXPECT_EQ(Saved("statTiers"), R"({"player_capacity":1,"player_speed":1})");
    EXPECT_FLOAT_EQ(Bar(), 0.5f);

    // The tabs page through the bats and the buildings.
    Tap(std::string(kScreen) + "/BatsTab", "bats tab");
    EXPECT_TRUE(Game().Find(std::string(kScreen) + "/BatsPage")->IsActiveInTree());
    EXPECT_FALSE(Game().Find(std::string(kScreen) + "/VampirePage")->IsActiveInTree());
    EXPECT_EQ(Entry("BatsPage", "BatSpeed"), "5 0.5");
    Tap(std::string(kScreen) + "/BuildingsTab", "buildings tab");
    EXPECT_TRUE(Game().Find(std::string(kScreen) + "/BuildingPage")->IsActiveInTree());

    Tap(std::string(kScreen) + "/Close", "close");
    EXPECT_FALSE(ShopShown());
    EXPECT_FALSE(UIManager::ShopOpen);

    // Out of the shop's volume and straight back in, in one drag that turns round: it stays shut until
    // a second after the exit.
    const glm::vec3 away = glm::normalize(Feet() - Game().Find("Game/Shop")->Position()) * 150.f;
    const std::string out = At(540 + away.x, 600 + away.z);
    const std::string back = At(540 - away.x, 600 - away.z);
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + out + "\n0.5 move 0 " + back + "\n0.95 up 0 " + back,
         "out and back");
    double outAt = -1.0;
    for (int frame = 0; frame < 50; ++frame) {
        Step();
        if (outAt < 0.0 && !TheShop().CanFunction()) {
            outAt = _world->Clock().time;
        }
    }
    ASSERT_GE(outAt, 0.0) << "never left the volume: " << Where();
    ASSERT_LT(_world->Clock().time - outAt, ::Shop::kReopenSeconds);
    EXPECT_TRUE(TheShop().CanFunction()) << "not back in: " << Where();
    EXPECT_LT(ToTheShop(), ::Shop::kOpenDistance) << Where();
    EXPECT_FALSE(ShopShown()) << Where();
    while (!ShopShown() && _world->Clock().time - outAt < 3.0) {
        Step();
    }
    EXPECT_TRUE(ShopShown()) << Where();
    EXPECT_GE(_world->Clock().time - outAt, ::Shop::kReopenSeconds);
}

TEST_F(ShopVisit, FourPurchasesRaiseTheLevelAndDressTheVampireAndARestartKeepsLevelBarSkinAndPrices) {
    EXPECT_TRUE(SkinShown(1));
    EXPECT_EQ(Portrait(), "Shop/Portraits/Level1");
    Walk(0, 150, 1.3);  // north through the pile
    EXPECT_EQ(BuyAtTheShop("VampirePage", "Capacity"), "paid 5 bar 0.25 LV 1");

    WalkTowards(-5.f, -1.5f, 0.3f);  // the west pile, its drops in a row northwards
    Walk(0, 150, 0.6);
    ASSERT_EQ(Manager().Money(), 5) << Where();
    EXPECT_EQ(BuyAtTheShop("VampirePage", "Speed"), "paid 4 bar 0.50 LV 1");

    ASSERT_NO_FATAL_FAILURE(DrinkDry("Daisy"));
    EXPECT_EQ(BuyAtTheShop("VampirePage", "Damage"), "paid 4 bar 0.75 LV 1");

    ASSERT_NO_FATAL_FAILURE(DrinkDry("Bella"));
    ASSERT_NO_FATAL_FAILURE(DrinkDry("Clover"));
    ASSERT_EQ(Manager().Money(), 6) << Where();
    EXPECT_EQ(BuyAtTheShop("BatsPage", "BatSpeed"), "paid 5 bar 0.00 LV 2");
    EXPECT_EQ(Portrait(), "Shop/Portraits/Level2");
    EXPECT_TRUE(SkinShown(2));
    EXPECT_FALSE(SkinShown(1));
    EXPECT_EQ(Saved("current_level_index"), "2");
    EXPECT_EQ(Saved("vampire_skin_id"), "2");

    // One more tier, once the first cow has grown back.
    for (int frame = 0; frame < 2000 && !Get<::Cow>("Game/Cows/Daisy").IsAlive(); ++frame) {
        Step();
    }
    ASSERT_NO_FATAL_FAILURE(DrinkDry("Daisy"));
    EXPECT_EQ(BuyAtTheShop("BatsPage", "BatCapacity"), "paid 4 bar 0.25 LV 2");

    StartGame();
    GoToTheShop();
    ASSERT_TRUE(ShopShown()) << Where();
    EXPECT_EQ(TextOf(std::string(kScreen) + "/Level"), "LV 2");
    EXPECT_FLOAT_EQ(Bar(), 0.25f);
    EXPECT_EQ(Portrait(), "Shop/Portraits/Level2");
    EXPECT_TRUE(SkinShown(2));
    EXPECT_EQ(Entry("VampirePage", "Capacity"), "20 3");
    EXPECT_EQ(Entry("VampirePage", "Speed"), "25 0.5");
    Tap(std::string(kScreen) + "/BatsTab", "bats tab");
    EXPECT_EQ(Entry("BatsPage", "BatSpeed"), "50 0.5");
}

}  // namespace
}  // namespace scenario_test
