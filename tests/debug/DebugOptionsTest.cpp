/*
 * Presses the debug panel's options and checks their effects outside it: registered entries and
 * their order, the save file and memory after a wipe, calls reaching the analytics fakes, and the
 * two property-change events. Stores and managers are handed over through static functions of
 * DebugOptions, so what one test hands in stays until null replaces it. The registry is
 * process-wide as well, so tests that read it call OnStartup first, which is harmless to repeat. A
 * wipe is expected on disk when it returns, whereas an ordinary save needs WaitForWriter before
 * the file is read back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/AnalyticsFakes.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsSettings.h"
#include "debug/DebugOptions.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "framework/save/SaveFixture.h"
#include "framework/services/BuildNumberContainer.h"
#include "framework/services/GameStartup.h"

namespace save_test {
namespace {

// The result points into the caller's vector, or is null when no name matches. Callers therefore
// keep the registry's list in a local for as long as they use the category.
const engine::DebugCategory* FindCategory(const std::vector<engine::DebugCategory>& categories,
                                          const std::string& name) {
    for (const engine::DebugCategory& category : categories) {
        if (category.name == name) {
            return &category;
        }
    }
    return nullptr;
}

TEST(DebugOptionsPanel, ListsTheVersionAndBuildNumberThenTheWipeOnceRegistered) {
    DebugOptions::OnStartup();
    DebugOptions::OnStartup();  // a second start-up registers nothing more
    ASSERT_NE(DebugOptions::Current(), nullptr);
    const std::vector<engine::DebugCategory> categories =
        engine::DebugOptionRegistry::Instance().Categories();
    const engine::DebugCategory* framework = FindCategory(categories, DebugOptions::kFrameworkCategory);
    ASSERT_NE(framework, nullptr);
    // Asserted, not just expected, because the lines below index 0 to 2. Entries added twice by
    // the second start-up would change this count.
    ASSERT_EQ(framework->options.size(), 3u);

    EXPECT_EQ(framework->options[0].name, "VersionNumber");
    EXPECT_EQ(framework->options[0].value(), std::string(engine::Device::ApplicationVersion()));
    EXPECT_EQ(framework->options[1].name, "BuildNumber");
    EXPECT_EQ(framework->options[1].value(),
              std::to_string(Ostravine::Lite::Utils::BuildNumberContainer::Instance().BuildNumber()));
    EXPECT_EQ(framework->options[2].name, "RemoveAllSavedData");
    EXPECT_TRUE(framework->options[2].IsAction());
}

class DebugWipe : public SaveFixture {
protected:
    // A store handed in is a local of the test body and is already destroyed here, so the static
    // pointers are cleared before the base class tears down and before `world`, which owns the
    // scene manager, goes.
    void TearDown() override {
        DebugOptions::AddFrameworkLiteDependencies(nullptr);
        DebugOptions::AddSceneManager(nullptr);
        SaveFixture::TearDown();
    }
    // The game as the wipe sees it: a bootstrap scene to start again from.
    engine::SceneManager& Scenes() {
        // Runs once per pass in the refused-wipe test, so the same scene name is registered twice
        // in one world there.
        auto& scenes = world.GetWorld().Service<engine::SceneManager>();
        scenes.Register(Ostravine::Lite::Bootstrap::GameStartup::kBootstrapScene, "Bootstrap",
                        [](engine::Scene& scene) { scene.CreateNode("Splash"); });
        return scenes;
    }
    // Joins the captured error lines, one per row, and is empty when there are none. It serves
    // both as the text to search and as the message of a failed check.
    std::string Errors() const {
        std::string errors;
        for (const engine::LogCapture::Line& line : _log.Lines()) {
            errors += line.level == engine::LogLevel::Error ? line.text + "\n" : "";
        }
        return errors;
    }

    engine::testing::TestWorld world;
    DebugOptions options;
};

TEST_F(DebugWipe, AHandedInStoreIsEmptiedOnDiskAtOnce) {
    SaveSystemJson store;
    Load(store);
    store.SetValue("levelIndex", 4, SaveMode::Force);
    store.SetValue("bat_count", 2, SaveMode::Force);
    DebugOptions::AddFrameworkLiteDependencies(&store);

    // No scene manager is handed in, so this covers the wipe by itself, without a restart.
    options.RemoveAllSavedData();

    const nlohmann::json file = FileJson("SaveData");
    // The two members left are `_timestamp` and `_v`, so a size of 2 proves that both `levelIndex`
    // and `bat_count` are gone. There is no wait for the writer before this read: the wipe has to
    // be complete on return.
    EXPECT_EQ(file.size(), 2u) << file.dump();
    EXPECT_TRUE(file.contains("_timestamp"));
    EXPECT_EQ(Member("SaveData", "_v"), "0");
    EXPECT_FALSE(store.HasKey("levelIndex"));
}

// What the game being left writes afterwards would undo the wipe: none of it reaches the disk until
// the bootstrap scene loads the store again.
TEST_F(DebugWipe, AWipeStartsTheGameAnewFromTheBootstrapSceneAndTheGameLeftWritesNothing) {
    SaveSystemJson store;
    Load(store);
    store.SetValue("levelIndex", 4, SaveMode::Force);
    DebugOptions::AddFrameworkLiteDependencies(&store);
    engine::SceneManager& scenes = Scenes();
    DebugOptions::AddSceneManager(&scenes);

    options.RemoveAllSavedData();
    store.SetValue("levelIndex", 4, SaveMode::Force);  // the cleared game scene saving on its way out
    // Asks for a write explicitly, so the check below covers a pending change as well as a forced
    // save.
    store.WritePendingChange();
    // The restart is looked for only after a frame has run, not straight after the wipe.
    world.Step();

    EXPECT_NE(scenes.FindScene(Ostravine::Lite::Bootstrap::GameStartup::kBootstrapScene), nullptr);
    EXPECT_EQ(FileJson("SaveData").size(), 2u) << FileJson("SaveData").dump();
    // Stands for the load that the bootstrap scene does. The late `levelIndex` was set on this
    // same store object, so its absence afterwards shows that loading replaces what memory held.
    Load(store);
    EXPECT_FALSE(store.HasKey("levelIndex"));
    store.SetValue("bat_count", 1, SaveMode::Force);
    // The file is read next, so the forced save has to be finished first.
    store.WaitForWriter();
    EXPECT_EQ(Member("SaveData", "bat_count"), "1");
}

// A disk that refuses the wipe (a folder where its temporary file must go) leaves the progress in
// the file and in memory, held-back changes included, and the game runs on where it was.
TEST_F(DebugWipe, AWipeTheDiskRefusesKeepsEveryValueSaysWhyAndRestartsNothing) {
    // The order of the passes matters, because both use the same file. The second pass ends with
    // `bat_count` on disk; run first, it would leave that key for the other pass, which expects
    // the default 0 and no such member.
    for (const bool heldBack : {false, true}) {
        SCOPED_TRACE(heldBack ? "a change held back by the cooldown" : "everything on the disk");
        world.Step();
        SaveSystemJson store("SaveData", true, 1.0f);
        Load(store);
        store.SetValue("levelIndex", 4, SaveMode::Force);
        store.WaitForWriter();
        if (heldBack) {
            store.SetValue("bat_count", 2, SaveMode::Normal);  // within the cooldown: memory only
        }
        DebugOptions::AddFrameworkLiteDependencies(&store);
        engine::SceneManager& scenes = Scenes();
        DebugOptions::AddSceneManager(&scenes);
        fs::create_directory(PathOf("SaveData.tmp"));
        // Drops earlier lines, including the error of the previous pass, so that Errors() holds
        // just what this wipe reports.
        _log.Clear();

        options.RemoveAllSavedData();
        world.Step();

        // The searched text ends in a colon and a space: the reason that follows comes from the
        // failure itself and is not compared.
        EXPECT_NE(Errors().find("Saved data was not wiped, the game goes on as it was: "), std::string::npos)
            << Errors();
        EXPECT_EQ(store.GetValue("levelIndex", 0), 4);
        // Without a held-back change the key does not exist and the default 0 comes back; with
        // one, the 2 that lived only in memory must survive the failed wipe.
        EXPECT_EQ(store.GetValue("bat_count", 0), heldBack ? 2 : 0);
        // A successful wipe holds back later writes until the next load. After a failed one the
        // game keeps running, so a hold left in place would lose its progress.
        EXPECT_FALSE(store.WritesHeld());
        EXPECT_EQ(scenes.FindScene(Ostravine::Lite::Bootstrap::GameStartup::kBootstrapScene), nullptr);
        EXPECT_EQ(Member("SaveData", "levelIndex"), "4");
        // Frees the temporary file's path; the save below could not be written while the folder is
        // there.
        fs::remove(PathOf("SaveData.tmp"));
        store.SetValue("levelIndex", 5, SaveMode::Force);
        store.WaitForWriter();
        EXPECT_EQ(Member("SaveData", "levelIndex"), "5");
        // A forced save writes the whole store, so the held-back `bat_count` reaches the disk
        // along with `levelIndex` 5 in the second pass.
        EXPECT_EQ(FileJson("SaveData").contains("bat_count"), heldBack);
    }
}

// The store exists and has a file, but it is not handed to DebugOptions, so the wipe has nothing
// to act on.
TEST_F(DebugWipe, WithNoStoreAnywhereItWarnsTwiceAndLeavesTheFileAlone) {
    SaveSystemJson store;
    Load(store);
    store.SetValue("levelIndex", 4, SaveMode::Force);
    store.WaitForWriter();
    const std::string before = ReadFile("SaveData").value();

    options.RemoveAllSavedData();

    std::vector<std::string> warnings;
    for (const engine::LogCapture::Line& line : _log.Lines()) {
        if (line.level == engine::LogLevel::Warning) {
            warnings.push_back(line.text);
        }
    }
    // Asserted because both entries are indexed below.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("not found!"), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[1], "Save system not found");
    // Gives a write wrongly started by the button time to land before the file is compared with
    // its earlier content.
    store.WaitForWriter();
    EXPECT_EQ(ReadFile("SaveData").value(), before);
}

// The buttons as a tester presses them: through the panel's own list.
void Press(const std::string& name) {
    // Runs the first action with that name and stops. Options that only show a value are passed
    // over even if the name fits, and a missing button fails the test without ending it.
    for (const engine::DebugCategory& category : engine::DebugOptionRegistry::Instance().Categories()) {
        for (const engine::DebugOption& option : category.options) {
            if (option.name == name && option.IsAction()) {
                option.action();
                return;
            }
        }
    }
    ADD_FAILURE() << "no button " << name;
}

TEST(DebugOptionsAnalytics, TheFiveButtonsDoNothingWithoutAManagerThenSendTheirFixedEvents) {
    using namespace analytics_test;
    DebugOptions::OnStartup();
    const std::vector<engine::DebugCategory> categories =
        engine::DebugOptionRegistry::Instance().Categories();
    const engine::DebugCategory* analytics = FindCategory(categories, DebugOptions::kAnalyticsCategory);
    ASSERT_NE(analytics, nullptr);
    std::vector<std::string> names;
    for (const engine::DebugOption& option : analytics->options) {
        // The options share one sort value, so the order compared below does not come from
        // differing sort keys.
        EXPECT_EQ(option.sort, 2);
        names.push_back(option.name);
    }
    const std::vector<std::string> buttons = {"SendGameStartEvent", "SendGameCompletedEvent",
                                              "SendGameFailedEvent", "SendCustomEvent",
                                              "SendCustomEventWithValue"};
    EXPECT_EQ(names, buttons);

    engine::LogCapture quiet;
    engine::SetLogToStderr(false);
    CallLog calls;
    FakeGameAnalytics ga(calls);
    FakeFacebook facebook(calls);
    FakeTenjin tenjin(calls);
    const AnalyticsSettings settings = SandboxSettings();
    AnalyticsManager manager(settings, ga, facebook, tenjin);
    manager.Initialize(true, "tester");
    // Initialising makes calls of its own; clearing them leaves just what the buttons cause.
    calls.calls.clear();
    for (const std::string& button : buttons) {
        Press(button);
    }
    EXPECT_TRUE(calls.calls.empty()) << "no manager handed in yet";
    // An empty call log alone could mean the events were put aside for later; the empty queue
    // rules that out.
    EXPECT_EQ(AnalyticsManager::QueuedEventCount(), 0u);

    DebugOptions::AddAnalyticsDependencies(&manager);
    for (const std::string& button : buttons) {
        Press(button);
    }
    // The manager is a local of this test, so the static pointer to it is taken back before it is
    // destroyed.
    DebugOptions::AddAnalyticsDependencies(nullptr);
    engine::SetLogToStderr(true);
    // The three fakes write into one log, so this exact list also shows that Facebook and Tenjin
    // receive nothing: five presses give five `ga` entries, in the order of the buttons.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"ga Start 0", "ga Complete 0 score 100", "ga Fail 0",
                                                     "ga design Analytics:TestEvent",
                                                     "ga design Analytics:TestEvent:Value value 300"}));
}

TEST(DebugOptionsNotification, ARaisedChangeReachesBothFormsWithItsName) {
    DebugOptions options;
    std::vector<std::string> heard;
    const engine::EventHandle plain =
        options.PropertyChanged.Subscribe([&](DebugOptions& sender, const std::string& name) {
            // Comparing addresses shows that the event passes the very object that raised it, not
            // a copy.
            heard.push_back((&sender == &options ? "plain " : "other ") + name);
        });
    const engine::EventHandle standard = options.InterfacePropertyChangedEventHandler.Subscribe(
        [&](DebugOptions&, const PropertyChangedEventArgs& args) {
            heard.push_back("standard " + args.PropertyName);
        });

    options.OnPropertyChanged("BuildNumber");

    // Both handlers write into one list, so this also fixes the order: the plain event is raised
    // before the standard one.
    EXPECT_EQ(heard, (std::vector<std::string>{"plain BuildNumber", "standard BuildNumber"}));
    // The handlers refer to locals of this test and are taken off before those end.
    options.PropertyChanged.Unsubscribe(plain);
    options.InterfacePropertyChangedEventHandler.Unsubscribe(standard);
}

}  // namespace
}  // namespace save_test
