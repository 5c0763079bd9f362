/*
 * Exercises the Cow component in a small scene made of written assets and JSON nodes, checking
 * drinking, biting, death, regrowth, saving and rejected settings. The fixture describes the hero
 * and the cow as data, and a test adjusts that data before calling Start, which brings the scene
 * up. Blood then moves through direct calls to the cow, and the results are read back from the
 * hero's storage, the cow's health, the save store, the event counters and the captured log. Tests
 * about loading call Start, write to the store, then call Start again so that the cow wakes up
 * with the saved values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../core/EconomyFixture.h"
#include "../items/ItemsServices.h"
#include "characters/CharactersTypes.h"
#include "characters/Cow.h"
#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "items/ItemDatabase.h"
#include "items/ItemsTypes.h"
#include "items/TransportableStorage.h"
#include "items/VampireStorage.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"

namespace cow_test {
namespace {

using items_test::ItemsServices;

// One cow beside the vampire's blood storage (the hero), on a clock of quarter-second frames, so that
// the drink timer sums exactly. The cow's contacts are handed to it directly.
class CowTest : public economy_test::EconomyFixture {
protected:
    // Prepares types, assets and node descriptions but does not call Start. Each test does that
    // itself, so it can still change frameSeconds, the settings or extraNodes beforehand.
    void SetUp() override {
        EconomyFixture::SetUp();
        frameSeconds = 0.25f;
        RegisterItemsTypes();
        RegisterCharactersTypes();
        RegisterPresentationTypes();
        RegisterPlayerTypes();
        engine::RegisterRenderTypes();
        engine::RegisterComponentType<ItemsServices>("Test.ItemsServices");
        WriteAsset("Items/Blood", R"({"kind": "template", "root": {"name": "Blood", "components": [
            {"type": "Transportable", "_sellable": true, "_itemData": {"ItemType": "BloodOrb"}}]}})");
        // The database ties the BloodOrb item type to the template written just above, so the
        // ItemType in both texts and the template path have to stay in step.
        WriteAsset("Items/Database", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": [
            {"ItemType": "BloodOrb", "staticPrefab": {"template": "Items/Blood"}}]}})");
        // MaxHp matches the _totalBlood of 10 in CowNode, so a drink of 1 costs one hit point and
        // a tenth of the blood. The spelling RespawnTIme is the key the settings use, and the
        // unusable settings test expects it in the error text.
        WriteSettings(R"("MaxHp": 10, "DamageWaitTime": 0.5, "RespawnTIme": 2)");
        // Order matters: tests reach the hero as extraNodes[1] and its TransportableStorage as
        // component 0 to change position or capacity.
        extraNodes = {{{"name", "Services"}, {"components", {{{"type", "Test.ItemsServices"}}}}},
                      nlohmann::json::parse(R"({"id": "hero", "name": "Hero", "position": [5, 0, 0],
            "components": [
            {"type": "TransportableStorage", "_maxCapacity": 20},
            {"type": "VampireStorage", "_storage": {"ref": "hero"}, "_storageRenderer": {"ref": "hero"}},
            {"type": "StorageRenderer", "transportableStorage": {"ref": "hero"}},
            {"type": "SphereCollider"}]})"),
                      CowNode("daisy", "Daisy")};
        // The handles are kept in subscription order, because TearDown matches them to their
        // events by index.
        _listening = {
            GameplayEvents::WhistleAction.Subscribe([this] { ++whistles; }),
            GameplayEvents::HealAction.Subscribe([this] { ++heals; }),
            GameplayEvents::CowUnlockedAction.Subscribe([this] { ++unlocked; }),
        };
    }
    // The handlers capture this fixture and the events are static, so they are removed before the
    // fixture goes away; otherwise a later test could call into a destroyed object.
    void TearDown() override {
        GameplayEvents::WhistleAction.Unsubscribe(_listening[0]);
        GameplayEvents::HealAction.Unsubscribe(_listening[1]);
        GameplayEvents::CowUnlockedAction.Unsubscribe(_listening[2]);
        EconomyFixture::TearDown();
    }

    // Takes a path without extension, relative to the assets root, and creates missing folders
    // first, since opening an output file does not create them. An existing file is overwritten.
    static void WriteAsset(const std::string& path, const std::string& text) {
        const std::filesystem::path file = engine::AssetsRoot() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Expects the inside of the fields object without its braces, such as "MaxHp": 0, and replaces
    // the whole asset, so fields left out of the text are absent from the file.
    static void WriteSettings(const std::string& fields) {
        WriteAsset("Cows/Test", R"({"kind": "asset", "type": "CowSettings", "fields": {)" + fields + "}}");
    }
    // A cow of ten blood, one per drink: its trigger, health, body, skeleton, bar and pick-up zone.
    static nlohmann::json CowNode(const std::string& id, const std::string& name) {
        // Builds references from the cow's id: an empty part points at the cow's own node, "-body"
        // at its body child. A second cow therefore needs its own id to keep its references apart,
        // even when it has the same name.
        const auto ref = [&](const std::string& part) { return nlohmann::json{{"ref", id + part}}; };
        return {{"id", id},
                {"name", name},
                {"components",
                 {{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {4, 2, 4}}},
                  {{"type", "HealthSystem"}},
                  {{"type", "Cow"},
                   {"_id", "cow_"},
                   {"_cowSettings", {{"asset", "Cows/Test"}}},
                   {"_healthSystem", ref("")},
                   {"_healthBar", ref("-bar")},
                   {"_pickupZoneStorage", ref("-zone")},
                   {"_meshRenderer", ref("-body")},
                   {"_rate", 1},
                   {"_totalBlood", 10},
                   {"_cowDeadBody", ref("-body")},
                   {"_cowSkeleton", ref("-skeleton")}}}},
                {"children",
                 {{{"id", id + "-body"},
                   {"name", "Body"},
                   {"components", {{{"type", "MeshRenderer"}}, {{"type", "ScaleStepAnim"}}}}},
                  {{"id", id + "-skeleton"}, {"name", "Skeleton"}, {"active", false}},
                  {{"id", id + "-bar"}, {"name", "Bar"}},
                  {{"id", id + "-zone"},
                   {"name", "Zone"},
                   {"active", false},
                   {"components", {{{"type", "PickUpZoneStorage"}}}}}}}};
    }

    ::Cow& Cow(const std::string& name = "Daisy") { return Find<::Cow>(name); }
    HealthSystem& Health() { return Find<HealthSystem>("Daisy"); }
    // Searches below the root node named Daisy, so a cow of that name under another parent is not
    // picked up. It also reaches inactive children, which the skeleton and zone checks depend on.
    engine::Node& Part(const std::string& name) { return *Scene().FindRoot("Daisy")->FindChild(name); }
    TransportableStorage& Back() { return Find<TransportableStorage>("Hero"); }
    VampireStorage* Blood() { return &Find<VampireStorage>("Hero"); }
    engine::Collider& Trigger() { return Find<engine::BoxCollider>("Daisy"); }
    engine::Collider& HeroBody() { return Find<engine::SphereCollider>("Hero"); }
    // Passes the cow's own trigger first and the visiting collider second, the same order as the
    // exit and stay calls in the tests.
    void HeroArrives() { Cow().OnContactEnter(Trigger(), HeroBody()); }
    // Stores raw JSON, so a test can plant values of the wrong type. A running cow is not told;
    // the tests call Start again to have the value read.
    void Save(const std::string& key, const nlohmann::json& value) {
        Store().SetValueJson(key, value, Ostravine::Lite::Utils::SaveMode::Force, {});
    }

    // googletest builds a fresh fixture for each test, so the counters start at zero there; a test
    // that calls Start in a loop has to clear them itself.
    int whistles = 0;
    int heals = 0;
    int unlocked = 0;
    engine::LogCapture log;
    std::vector<engine::EventHandle> _listening;
};

TEST_F(CowTest, ADrinkLandsOnceTheContactTimeExceedsTheWaitAndMovesBloodFromCowToBack) {
    Start();
    HeroArrives();
    ASSERT_EQ(Cow().RegisteredStorage(), Blood());
    // The timer must pass 0.5, not just reach it: two calls give 0.5 and nothing, the third gives
    // 0.75 and a drink, and then it starts again from zero. Drinks land on calls 3, 6 and 9, which
    // is call / 3 in whole numbers.
    for (int call = 1; call <= 9; ++call) {
        Cow().Damage(1.f);  // a quarter second of contact each
        EXPECT_EQ(Back().Count(), call / 3) << "call " << call << ": half a second exactly is not enough";
    }
    EXPECT_EQ(whistles, 1) << "the first drink since the reset whistles, the others do not";
    EXPECT_EQ(heals, 3);
    EXPECT_EQ(Health().CurrentHp(), 7);
    EXPECT_EQ(Cow().CurrentBlood(), 3);
    EXPECT_EQ(Saved("cow_idDaisy"), "3");
    // Three of ten blood drunk gives a blend of 0.3, shown on the mesh as a weight of 30 on the 0
    // to 100 scale.
    EXPECT_FLOAT_EQ(Cow().BlendValue(), 0.3f);
    EXPECT_FLOAT_EQ(Part("Body").GetComponent<engine::MeshRenderer>()->GetBlendShapeWeight(0), 30.f)
        << "the body shows the drunk percentage";
}

// InstantDamage skips the contact timer, so each call lands at once. Three bites of 1 bring health
// from 10 to 7 while a back with room for 2 keeps only two of them.
TEST_F(CowTest, ABiteNeitherWhistlesNorHealsAndAFullBackGetsNothingFromIt) {
    extraNodes[1]["components"][0]["_maxCapacity"] = 2;
    Start();
    HeroArrives();
    for (int bite = 0; bite < 3; ++bite) {
        Cow().InstantDamage(1.9f);  // truncated to 1
    }
    EXPECT_EQ(Back().Count(), 2) << "the third found the back full";
    EXPECT_EQ(Health().CurrentHp(), 7) << "every bite still costs the cow";
    EXPECT_EQ(whistles, 0);
    EXPECT_EQ(heals, 0);
}

TEST_F(CowTest, AStorageThatWalkedAwayIsForgottenAndFedNoMore) {
    Start();
    HeroArrives();
    Cow().OnContactExit(Trigger(), HeroBody());
    EXPECT_EQ(Cow().RegisteredStorage(), nullptr);
    Cow().InstantDamage(1.f);
    EXPECT_EQ(Back().Count(), 0);
    EXPECT_EQ(Cow().CurrentBlood(), 1) << "the blood left the cow all the same";
}

TEST_F(CowTest, KillingItNextToTheStorageUnlocksOnlyCloserThanOneAndAHalf) {
    for (const float distance : {1.4f, 1.5f}) {
        SCOPED_TRACE(distance);
        // The cow killed in the first round is saved dead, so without a wipe the second round
        // would start with a skeleton that cannot be killed.
        WipeSave();
        unlocked = 0;
        // 1.5 is exactly representable as a float, so the second round tests the boundary itself
        // and shows that the comparison is strict.
        extraNodes[1]["position"] = {distance, 0, 0};
        Start();
        HeroArrives();
        Cow().InstantDamage(10.f);
        EXPECT_EQ(unlocked, distance < 1.5f ? 1 : 0);
        EXPECT_EQ(Cow().RegisteredStorage(), nullptr) << "death forgets the storage";
    }
}

TEST_F(CowTest, ADrainedCowIsASkeletonSavedDeadAndGrowsBackFullAfterTheRespawnTime) {
    // With frames of 0.02 s, Step(90) is 1.8 s and Step(15) another 0.3 s, fine enough to tell the
    // 0.7 s pulses from the 2 s respawn.
    frameSeconds = 0.02f;  // the pulses count physics steps
    Start();
    int resets = 0;
    int granted = 0;
    const engine::EventHandle resetting = Cow().OnReset().Subscribe([&] { ++resets; });
    const engine::EventHandle granting = Cow().OnBloodGranted.Subscribe([&] { ++granted; });
    HeroArrives();
    for (int bite = 0; bite < 10; ++bite) {
        Cow().InstantDamage(1.f);
    }
    ASSERT_EQ(Cow().CurrentState(), ::Cow::CowState::DEAD);
    EXPECT_FALSE(Cow().IsAlive());
    EXPECT_EQ(Saved("cow_Daisy"), "1");
    EXPECT_EQ(Saved("cow_idDaisy"), "10");
    EXPECT_TRUE(Part("Skeleton").IsActiveSelf());
    EXPECT_FALSE(Part("Body").IsActiveSelf());
    EXPECT_FALSE(Part("Bar").IsActiveSelf());
    EXPECT_TRUE(Part("Zone").IsActiveSelf()) << "the pick-up zone opens";
    Cow().InstantDamage(1.f);
    Cow().Damage(1.f);
    EXPECT_EQ(Back().Count(), 10) << "a dead cow gives nothing";

    // The back standing at the dead cow pulses every 0.7 s; the reset stops it.
    Cow().OnContactStay(Trigger(), HeroBody());
    ASSERT_TRUE(Cow().CanCollectBlood());
    // Cleared here so that only grants after the contact above are counted. Pulses fall at 0.7 s
    // and 1.4 s; the next would come at 2.1 s, after the respawn, so the count stays at 2.
    granted = 0;
    Step(90);  // 1.8 s of the 2
    EXPECT_EQ(Cow().CurrentState(), ::Cow::CowState::DEAD);
    EXPECT_EQ(granted, 2);
    EXPECT_FALSE(log.Contains("RESetting cow"));
    Step(15);
    EXPECT_TRUE(log.Contains("<color=cyan> RESetting cow </color>"));
    EXPECT_EQ(Cow().CurrentState(), ::Cow::CowState::IDLE);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Saved("cow_Daisy"), "0");
    EXPECT_EQ(Saved("cow_idDaisy"), "0") << "a cow that grew back starts its counter over";
    EXPECT_EQ(Health().CurrentHp(), 10);
    EXPECT_TRUE(Part("Body").IsActiveSelf());
    EXPECT_FALSE(Part("Skeleton").IsActiveSelf());
    EXPECT_FALSE(Cow().CanCollectBlood()) << "the reset ends the pulses of the dead cow";
    granted = 0;
    // One second is longer than a 0.7 s pulse interval, so a pulse that survived the reset would
    // show up here.
    Step(50);
    EXPECT_EQ(granted, 0);
    // One call adds only 0.02 s to the drink timer, far below the 0.5 s wait. The whistle still
    // comes, so it is tied to the first contact after a reset and not to a drink landing.
    Cow().Damage(1.f);
    EXPECT_EQ(whistles, 1) << "a cow that grew back whistles again";
    EXPECT_EQ(Back().Count(), 10) << "and its drink timer started from nothing";
    // Both handlers refer to local counters of this test, while the cow lives on until the scene
    // is torn down, so they are removed before the locals go out of scope.
    Cow().OnReset().Unsubscribe(resetting);
    Cow().OnBloodGranted.Unsubscribe(granting);
}

TEST_F(CowTest, ACowSavedDeadStartsAsASkeletonAndGrowsBackTheRespawnTimeAfterTheStart) {
    Start();
    Save("cow_Daisy", 1);
    Save("cow_idDaisy", 14);
    Start();
    EXPECT_EQ(Cow().CurrentState(), ::Cow::CowState::DEAD);
    EXPECT_TRUE(Part("Skeleton").IsActiveSelf());
    EXPECT_TRUE(Part("Zone").IsActiveSelf());
    EXPECT_EQ(Cow().CurrentBlood(), 14) << "a saved counter is read as it is";
    Cow().InstantDamage(1.f);
    EXPECT_EQ(Health().CurrentHp(), 10) << "undrinkable";
    // Back on quarter-second frames: six steps are 1.5 s and the cow is still dead, two more reach
    // the full 2 s and it is idle again.
    Step(6);
    EXPECT_EQ(Cow().CurrentState(), ::Cow::CowState::DEAD);
    Step(2);
    EXPECT_EQ(Cow().CurrentState(), ::Cow::CowState::IDLE);
}

// Ten blood and ten health: a restart must not refill what was drunk before it.
TEST_F(CowTest, APartDrunkCowRestartsWithTheHealthItsCounterLeftIt) {
    struct Case {
        int counter;
        int health;
    };
    // Health is 10 minus the counter, held between 1 and 10: 3 leaves 7, 10 and 14 would leave 0
    // and -4 but give 1, and -2 would give 12 but stays at 10. The lower bound keeps a cow that
    // was not saved dead alive.
    for (const Case c : {Case{0, 10}, Case{3, 7}, Case{9, 1}, Case{10, 1}, Case{14, 1}, Case{-2, 10}}) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        WipeSave();
        Start();
        Save("cow_idDaisy", c.counter);
        Start();
        EXPECT_EQ(Cow().CurrentBlood(), c.counter) << "the counter is read as it is";
        EXPECT_EQ(Health().CurrentHp(), c.health);
        EXPECT_EQ(Health().MaxHp(), 10);
        EXPECT_TRUE(Cow().IsAlive());
    }
}

TEST_F(CowTest, ABrokenSavedValueIsAWarningNamingTheKeyAndItsDefaultIsUsed) {
    struct Case {
        const char* key;
        nlohmann::json stored;
    };
    // The state key accepts neither numbers outside 0 and 1 nor text, the counter neither
    // fractions nor quoted numbers, and the timer neither text that is no number nor the names of
    // non-finite ones.
    const Case cases[] = {
        {"cow_Daisy", 2},
        {"cow_Daisy", -1},
        {"cow_Daisy", "dead"},
        {"cow_idDaisy", 1.5},
        {"cow_idDaisy", "3"},
        {"cow_DaisyCow_Timer_ID", "NaN"},
        {"cow_DaisyCow_Timer_ID", "Infinity"},
        {"cow_DaisyCow_Timer_ID", "soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        WipeSave();
        Start();
        Save(c.key, c.stored);
        // Cleared after the first Start, so the warning found below must come from the Start that
        // reads the planted value.
        log.Clear();
        Start();
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Warning,
                         "Cow on node 'Daisy': saved \"" + std::string(c.key) + "\" is " + c.stored.dump()));
        EXPECT_EQ(Cow().CurrentState(), ::Cow::CowState::IDLE);
        EXPECT_EQ(Cow().CurrentBlood(), 0);
        EXPECT_TRUE(Cow().IsAlive());
    }
}

TEST_F(CowTest, TwoCowsOfOneKeyAreAnErrorNamingBothAndOnlyTheFirstSaves) {
    // The save keys come from _id and the node name, not from the node id, so this cow clashes
    // with the first although its id is "twin".
    extraNodes.push_back({{"name", "Barn"}, {"children", {CowNode("twin", "Daisy")}}});
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Cow on node 'Daisy' and Cow on node 'Barn/Daisy' share "
                             "the save key \"cow_Daisy\""));
    auto& twin = *Scene().Find("Barn/Daisy")->GetComponent<::Cow>();
    // The twin is bitten first, while the counter key is still absent; had the first cow gone
    // first, a write of 1 by the twin would look the same as its own.
    twin.InstantDamage(1.f);
    EXPECT_EQ(Saved("cow_idDaisy"), "absent") << "the second cow's drinks do not overwrite the first's";
    Cow().InstantDamage(1.f);
    EXPECT_EQ(Saved("cow_idDaisy"), "1");
}

TEST_F(CowTest, UnusableSettingsAreAnErrorNamingFileFieldAndNodeAndThatCowStaysPassive) {
    struct Case {
        const char* name;
        std::string fields;  // none: there is no file
        const char* field;
    };
    const Case cases[] = {
        {"no hit points", R"("MaxHp": 0)", "/fields/MaxHp"},
        {"negative wait", R"("DamageWaitTime": -1)", "/fields/DamageWaitTime"},
        {"negative respawn", R"("RespawnTIme": -0.5)", "/fields/RespawnTIme"},
        {"no file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WipeSave();
        // Removes the file left by the previous case, so that the case with empty fields really
        // starts without one.
        std::filesystem::remove(engine::AssetsRoot() / "Cows/Test.json");
        if (!c.fields.empty()) {
            WriteSettings(c.fields);
        }
        log.Clear();
        Start();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cow on node 'Daisy', field _cowSettings"));
        // The expected text is the file followed by ": " and the field path, or just the file when
        // field is empty, as there is no field to name for a missing file.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 std::string("Cows/Test.json") + (c.field[0] ? ": " : "") + c.field));
        HeroArrives();
        Cow().InstantDamage(1.f);
        EXPECT_EQ(Back().Count(), 0) << "a passive cow gives nothing";
        EXPECT_EQ(Saved("cow_idDaisy"), "absent");
    }
}

}  // namespace
}  // namespace cow_test
