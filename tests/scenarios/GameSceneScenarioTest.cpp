/*
 * Plays the shipped game scene headlessly through scripted touches and checks what a player would
 * carry, pay, see and find again after a restart. The tests steer by drag direction and duration,
 * step the world in fixed 0.02 second frames, and read results from scene components, HUD texts
 * and the save file. Most build up a readable trace that is printed when a check fails. The
 * bad-content tests start the same game on an edited copy of its assets, once per case, and expect
 * the log to name the fault while the vampire can still be walked. They must edit the copy before
 * the world is made, so they start the game themselves.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "characters/AnimatorHelper.h"
#include "engine/debug/DebugOptions.h"
#include "engine/debug/DebugPanel.h"
#include "player/Vampire.h"
#include "presentation/MoneyDisplayText.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// Follows one payment from end to end: five drops collected, three taken by the gate, two left on
// the back. Sinks form a chain, so opening the gate moves the well from Hidden to Locked, while
// the roost behind it stays Hidden.
TEST_F(GameScene, TheVampireCollectsThePileAndPaysTheFirstSinkUntilItOpensAndRevealsTheNext) {
    std::string trace;
    ASSERT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Locked);
    ASSERT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Hidden);
    EXPECT_EQ(MoneyShown(), "0");
    EXPECT_EQ(PriceShown("CryptGate"), "3");
    EXPECT_EQ(ArcShown("CryptGate"), 0.f);

    Walk(0, 150, 1.3);  // north, through the pile
    trace += Line("CryptGate");
    ASSERT_EQ(Back().Count(), 5) << trace;
    EXPECT_EQ(Manager().Money(), 5) << trace;
    EXPECT_EQ(TextOf("Game/UI/GameScreen/Carried"), "5") << trace;
    // The balance is 5 as soon as the drops are collected, but the shown amount counts up to it,
    // so the text is compared only after the counting time has passed.
    Seconds(MoneyDisplayText::kCountSeconds);
    EXPECT_EQ(MoneyShown(), "5") << "the counter counted up to the balance\n" << trace;

    // An ASSERT inside a helper only leaves that helper. The wrapper ends the test here too, so
    // later checks don't run on a payment that failed.
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    EXPECT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Locked) << "opening one reveals the next\n"
                                                                         << trace;
    EXPECT_EQ(Sink("BatRoost").CurrentState(), UnlockableState::Hidden) << trace;
    EXPECT_EQ(PriceShown("BloodWell"), "6") << "a revealed sink shows its whole price";

    // Two drops are still on the back and the vampire has not moved, so a sink that kept taking
    // items after its price was met would show up as a count above 3.
    Seconds(1.0);  // still standing in the open gate's trigger
    trace += Line("CryptGate");
    EXPECT_EQ(Sink("CryptGate").CollectedResources(), 3) << "a sink takes no more than its price\n" << trace;
    EXPECT_EQ(Back().Count(), 2) << trace;
    EXPECT_EQ(Manager().Money(), 2) << trace;
}

// Conservation is checked at every frame, not just at the end: two drops remain after the gate,
// and back, delivered and in the air must add up to 2 even while the vampire walks out of the
// trigger.
TEST_F(GameScene, LeavingASinkMidFlightNeitherLosesNorDoublesAnItem) {
    std::string trace;
    Walk(0, 150, 1.3);
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    ASSERT_EQ(Back().Count(), 2) << trace;

    // West until just inside the blood well's trigger, then straight back out.
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(390, 600) + "\n1.45 move 0 " + At(690, 600) +
             "\n2.2 up 0 " + At(690, 600),
         "in and out");
    // Latched over the loop. It proves that the walk produced the situation under test; without it
    // the sums could hold simply because nothing was in flight on leaving.
    bool leftMidFlight = false;
    // 150 frames are 3 seconds: the 2.2 second gesture and 0.8 seconds more for the last flight to
    // land.
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        trace += Line("BloodWell");
        const int delivered = Sink("BloodWell").CollectedResources();
        ASSERT_EQ(Back().Count() + delivered + InTheAir("BloodWell"), 2) << "an item appeared or vanished\n"
                                                                         << trace;
        // Money drops when an item leaves the back, not when it arrives, so a drop in the air
        // counts in neither.
        ASSERT_EQ(Manager().Money(), Back().Count()) << trace;
        // The limit works out to -5 + 1.25 + 0.5 = -3.25, so a vampire with x above that no longer
        // touches the well's trigger.
        leftMidFlight = leftMidFlight || (InTheAir("BloodWell") > 0 && Feet().x > kWellTriggerEast);
    }
    ASSERT_TRUE(leftMidFlight) << "the walk never left the trigger with an item in the air\n" << trace;
    EXPECT_EQ(InTheAir("BloodWell"), 0) << trace;
    EXPECT_EQ(Back().Count() + Sink("BloodWell").CollectedResources(), 2) << trace;
    EXPECT_GT(Sink("BloodWell").CollectedResources(), 0) << trace;
    // At most two drops can arrive and the price is 6, so the well has to stay closed.
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Locked) << trace;
}

// The counts are copied into plain integers before the restart, because StartGame destroys the
// world and Sink and Back then reach the components of the new one. The data directory stays the
// same, so the save file is what links the two runs.
TEST_F(GameScene, ARestartMidPaymentRestoresTheDeliveredCountsAndTheStatesAndThenTheChainGoesOn) {
    std::string trace;
    Walk(0, 150, 1.3);
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    // Just into the blood well's trigger and out again, so that part of the price is paid.
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(390, 600) + "\n1.4 move 0 " + At(690, 600) +
             "\n2.2 up 0 " + At(690, 600),
         "in and out");
    // Covers the 2.2 seconds of the gesture plus 0.3 for flights to land.
    Seconds(2.5);
    trace += Line("BloodWell");
    const int delivered = Sink("BloodWell").CollectedResources();
    const int carried = Back().Count();
    ASSERT_GT(delivered, 0) << trace;
    // The gate leaves two drops, so both counts being above zero means one delivered and one
    // carried. Turning too early or too late would leave one half of the restore untested.
    ASSERT_GT(carried, 0) << "something must be left on the back to restore\n" << trace;
    // A drop in the air would be in neither count, and the comparison after the restart would have
    // no firm number to rest on.
    ASSERT_EQ(InTheAir("BloodWell"), 0) << trace;

    // Quits and destroys the running world, then begins a new one and steps it until the game
    // scene is active and its screen shows.
    StartGame();
    trace += "-- restart --\n" + Line("BloodWell");
    EXPECT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Sink("CryptGate").CollectedResources(), 3) << trace;
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Locked) << trace;
    EXPECT_EQ(Sink("BloodWell").CollectedResources(), delivered) << trace;
    EXPECT_EQ(Sink("BatRoost").CurrentState(), UnlockableState::Hidden) << trace;
    EXPECT_EQ(Back().Count(), carried) << "the carried stack is rebuilt\n" << trace;
    EXPECT_EQ(Manager().Money(), carried) << "and counted once in money\n" << trace;
    EXPECT_EQ(ModelsOnTheBack(), carried) << trace;
    EXPECT_EQ(PriceShown("BloodWell"), std::to_string(6 - delivered)) << "what is still missing";
    // With one drop delivered the label shows 6 - 1 = 5 and the arc is 360 * 1 / 6 = 60 degrees.
    EXPECT_FLOAT_EQ(ArcShown("BloodWell"), 360.f * static_cast<float>(delivered) / 6.f) << trace;
    // There is no wait for the counting time here, unlike after a collection: a restored balance
    // is not counted up.
    EXPECT_EQ(MoneyShown(), std::to_string(Manager().Money()))
        << "a restarted scene shows its balance at once";

    // The west pile, then the well until it opens on what it still lacked, revealing the roost.
    Walk(-150, 0, 0.85);  // to x = -5
    // The well still lacks five and one drop is carried, so at least four must come from the pile
    // on the way.
    Walk(0, 150, 1.3);    // north through the pile into the well's trigger
    Seconds(1.5);
    trace += Line("BloodWell");
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Sink("BloodWell").CollectedResources(), 6) << trace;
    EXPECT_EQ(Sink("BatRoost").CurrentState(), UnlockableState::Locked) << trace;
    EXPECT_EQ(Manager().Money(), Back().Count()) << trace;
    // Saved waits for the store's writer before it reads the file, and returns the stored text,
    // hence the comparison with a string.
    EXPECT_EQ(Saved("vampire_storage"), std::to_string(Back().Count())) << trace;
}

// The back holds five. The same west pile is crossed twice, first with no room and then after the
// gate has taken three, so the only difference between the crossings is the room on the back.
TEST_F(GameScene, AFullBackLeavesBloodOnTheGroundUntilThereIsRoomAgain) {
    std::string trace;
    Walk(0, 150, 1.3);  // north, through the pile: the back is full
    trace += Line("CryptGate") + WestPile();
    ASSERT_TRUE(Back().IsFull()) << trace;
    const int full = Back().Count();

    Walk(0, -150, 1.3);   // back south
    Walk(-150, 0, 0.85);  // west, over the west pile
    trace += Line("CryptGate") + WestPile();
    // Without this, a walk that stopped short would leave all five drops lying and the checks
    // below would pass for the wrong reason.
    ASSERT_LT(Feet().x, -4.5f) << "the walk reached the west pile\n" << trace;
    EXPECT_EQ(Back().Count(), full) << trace;
    EXPECT_EQ(Manager().Money(), full) << trace;
    // DropsLying also checks for each drop that its model is shown exactly when its collider is
    // enabled.
    EXPECT_EQ(DropsLying(), 5) << "every drop still lies there, to be seen and collected\n" << trace;

    Walk(150, 0, 0.85);  // east
    Walk(0, 150, 1.3);   // north
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    // Undoes the 0.8 seconds east that PayTheGate walked, after which the next two legs repeat the
    // first route to the west pile.
    Walk(-150, 0, 0.8);   // west
    Walk(0, -150, 1.3);   // south
    Walk(-150, 0, 0.85);  // west, over the west pile again
    trace += Line("CryptGate") + WestPile();
    const int collected = 5 - DropsLying();
    EXPECT_GT(collected, 0) << "with room on the back the pile is collected\n" << trace;
    // Starting from 5, the gate leaves 2, so picking up three drops would give 5 - 3 + 3 = 5.
    EXPECT_EQ(Back().Count(), full - 3 + collected) << trace;
    EXPECT_EQ(Manager().Money(), Back().Count()) << trace;
    EXPECT_EQ(ModelsOnTheBack(), Back().Count()) << trace;
}

// Runs the option's action directly instead of tapping its button, and looks at the file before
// and after.
TEST_F(GameScene, ThePanelsWipeEmptiesTheSaveFileOfTheRunningGame) {
    Walk(0, 150, 1.3);  // collecting writes the carried count
    WaitForSaves();
    // A wiped file keeps two reserved members, so more than two shows that there is something to
    // wipe.
    ASSERT_GT(nlohmann::json::parse(std::ifstream(_dataDir / "SaveData")).size(), 2u);
    // This copy has to outlive the search, since the pointer found below refers to an option
    // inside it.
    const std::vector<engine::DebugCategory> panel = engine::DebugOptionRegistry::Instance().Categories();
    const engine::DebugOption* wipe = nullptr;
    for (const engine::DebugCategory& category : panel) {
        for (const engine::DebugOption& option : category.options) {
            wipe = option.name == "RemoveAllSavedData" ? &option : wipe;
        }
    }
    ASSERT_NE(wipe, nullptr) << "the game's options are not on the panel";

    wipe->action();

    // Read without waiting for the writer, so the wipe must have reached the disk by the time the
    // action returns.
    const nlohmann::json file = nlohmann::json::parse(std::ifstream(_dataDir / "SaveData"));
    EXPECT_EQ(file.size(), 2u) << "only the reserved members are left: " << file.dump();
}

TEST_F(GameScene, F1AndAThreeFingerTapOpenAndCloseTheDebugPanel) {
    engine::DebugPanel& panel = _world->Service<engine::DebugPanel>();
    ASSERT_FALSE(panel.IsOpen());
    Play("0 key F1", "F1");
    Seconds(0.1);
    EXPECT_TRUE(panel.IsOpen());

    // All three fingers go down at the same moment and lift together 0.1 seconds later. The
    // gesture toggles: with the panel already open from F1, it closes it.
    Play("0 down 0 " + At(300, 600) + "\n0 down 1 " + At(540, 600) + "\n0 down 2 " + At(780, 600) +
             "\n0.1 up 0 " + At(300, 600) + "\n0.1 up 1 " + At(540, 600) + "\n0.1 up 2 " + At(780, 600),
         "three fingers");
    Seconds(0.3);
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(GameScene, TheVampireRunsWhileTheFingerDragsAndStandsWhenItLifts) {
    const AnimatorHelper& animation = Get<AnimatorHelper>("Game/Vampire/Body");
    EXPECT_EQ(animation.GetCurrentStateName(), "IDLE");
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(540, 750) + "\n0.6 up 0 " + At(540, 750), "drag");
    // Halfway through the 0.6 second drag. The next wait ends at 0.8, which is 0.2 seconds after
    // the finger lifted.
    Seconds(0.3);
    EXPECT_EQ(animation.GetCurrentStateName(), "RUN") << "tap to play came first";
    Seconds(0.5);
    EXPECT_EQ(animation.GetCurrentStateName(), "IDLE");
    EXPECT_EQ(Get<Vampire>("Game/Vampire/Unit").State(), "Roam");
}

// The shipped content copied to a root of its own, with one file changed before the game starts.
class BadContent : public GameScene {
protected:
    // Left empty because the framework calls it before the test body, when the content has not
    // been edited yet. StartWith runs the base SetUp instead.
    void SetUp() override {}
    // Takes a path below the assets root without its extension. The shipped root is read before
    // the temporary one is made, so the source of the copy does not depend on it.
    void StartWith(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        const std::filesystem::path shipped = engine::AssetsRoot();
        _assets.emplace();
        std::filesystem::copy(shipped, _assets->Root(), std::filesystem::copy_options::recursive);
        const std::filesystem::path path = _assets->Root() / (file + ".json");
        nlohmann::json content = nlohmann::json::parse(std::ifstream(path));
        edit(content);
        // The temporary stream closes at the end of this statement, so the edited file is complete
        // before the game loads it.
        std::ofstream(path) << content.dump(1);
        GameScene::SetUp();
    }
    // Replaces the base version, which would fail on the very errors these tests provoke. The
    // world goes before the directories it runs on. The tests call this after each case and the
    // framework calls it once more at the end, when there is nothing left to reset or remove.
    void TearDown() override {
        _world.reset();
        std::filesystem::remove_all(_dataDir);
        _assets.reset();
    }
    std::string Errors() const {
        std::string errors;
        for (const engine::LogCapture::Line& line : _quiet.capture.Lines()) {
            errors += line.level == engine::LogLevel::Error ? line.text + "\n" : "";
        }
        return errors;
    }
    std::optional<content_test::TempAssets> _assets;
};

// The first component of `type` on the root of an area of the game scene (a template file).
nlohmann::json& Component(nlohmann::json& area, const std::string& type) {
    // Returns a reference into the document, so an assignment by the caller changes the content
    // that gets written. A missing component throws rather than letting a case run on unedited
    // content.
    for (nlohmann::json& component : area["root"]["components"]) {
        if (component["type"] == type) {
            return component;
        }
    }
    throw std::runtime_error("no " + type + " on " + area["root"].value("name", ""));
}

// The collectable of drop `index` of a pile's area.
nlohmann::json& Drop(nlohmann::json& pile, int index) {
    // Found by position: the collectable must stay the second component of a drop, as its type is
    // not checked here.
    return pile["root"]["children"][index]["components"][1];
}

// Each case breaks one value, and the log must name the owner, the field and the bad text, so that
// whoever edits content can find it.
TEST_F(BadContent, AFaultInTheCatalogueAStatNameOrAnItemTypeIsNamedAtLoadAndTheSceneStillPlays) {
    struct Case {
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        std::vector<std::string> named;  // what the error names
    };
    const Case cases[] = {
        {"Items/ItemDatabase",
         [](nlohmann::json& c) { c["fields"]["Items"][0]["staticPrefab"]["template"] = "Items/Bloood"; },
         {"DependencyManager on Managers: _itemDataBase", "staticPrefab/template", "Items/Bloood"}},
        {"Items/ItemDatabase",
         [](nlohmann::json& c) { c["fields"]["Items"][0]["ItemType"] = "Bone"; },
         {"DependencyManager on Managers: _itemDataBase", "ItemType", "Bone"}},
        {"Scenes/Game/Vampire",
         [](nlohmann::json& c) {
             Component(c, "TransportableStorage")["_capacityStatKey"] = "player_capacty";
         },
         {"TransportableStorage on Vampire: _capacityStatKey \"player_capacty\""}},
        {"Scenes/Game/BloodPile",
         [](nlohmann::json& c) { Drop(c, 0)["_itemType"] = "Bone"; },
         {"Game/BloodPile.json: ", "Collectable on node 'BloodPile/BloodDrop0', field _itemType",
          "got \"Bone\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.front());
        StartWith(c.file, c.edit);
        // A fatal failure in StartWith returns only from there, so the loop has to stop itself
        // before it touches a scene that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        const std::string errors = Errors();
        for (const std::string& fragment : c.named) {
            EXPECT_NE(errors.find(fragment), std::string::npos) << fragment << " not in:\n" << errors;
        }
        EXPECT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Locked);
        Walk(0, 150, 1.3);
        EXPECT_GT(Feet().z, 5.f) << "the joystick still walks the vampire";
        // Ends this case's run by hand, so that the next one starts with a new world, data
        // directory and copy of the assets.
        TearDown();
    }
}

// The vampire's own component, on the unit under the player's root.
nlohmann::json& VampireOf(nlohmann::json& area) {
    // Searches one level below the root, unlike Component, because the vampire's component sits on
    // a child node.
    for (nlohmann::json& child : area["root"]["children"]) {
        for (nlohmann::json& component : child["components"]) {
            if (component["type"] == "Vampire") {
                return component;
            }
        }
    }
    throw std::runtime_error("no Vampire under " + area["root"].value("name", ""));
}

TEST_F(BadContent, UnusableVampireSettingsAreNamedAndTheVampireStandsPassiveInAPlayingScene) {
    struct Case {
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        std::vector<std::string> named;
    };
    // Two numbers out of range, a file whose whole content is a string instead of an object, and a
    // reference with a misspelled asset name. In all four the log must name both the asset and the
    // field that refers to it.
    const Case cases[] = {
        {"Characters/VampireSettings",
         [](nlohmann::json& c) { c["fields"]["MaxHp"] = 0; },
         {"Characters/VampireSettings", "MaxHp", "Vampire on node 'Vampire/Unit', field _settings"}},
        {"Characters/VampireSettings",
         [](nlohmann::json& c) { c["fields"]["AttackRate"] = -5; },
         {"Characters/VampireSettings", "AttackRate", "Vampire on node 'Vampire/Unit', field _settings"}},
        {"Characters/VampireSettings",
         [](nlohmann::json& c) { c = "not an asset"; },
         {"Characters/VampireSettings", "Vampire on node 'Vampire/Unit', field _settings"}},
        {"Scenes/Game/Vampire",
         [](nlohmann::json& c) { VampireOf(c)["_settings"]["asset"] = "Characters/VampireSetings"; },
         {"Characters/VampireSetings", "Vampire on node 'Vampire/Unit', field _settings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.front());
        StartWith(c.file, c.edit);
        if (HasFatalFailure()) {
            return;
        }
        const std::string errors = Errors();
        for (const std::string& fragment : c.named) {
            EXPECT_NE(errors.find(fragment), std::string::npos) << fragment << " not in:\n" << errors;
        }
        // The vampire's component goes passive, yet the walk below must still move the player's
        // root node, whose position Feet reads.
        EXPECT_TRUE(Get<Vampire>("Game/Vampire/Unit").IsPassive());
        Walk(0, 150, 1.3);
        EXPECT_GT(Feet().z, 5.f) << "the joystick still walks the vampire";
        EXPECT_EQ(Get<Vampire>("Game/Vampire/Unit").State(), "Roam");
        TearDown();
    }
}

}  // namespace
}  // namespace scenario_test
