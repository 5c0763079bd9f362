#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/content/ContentFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/services/GameStartup.h"
#include "items/TransferTrigger.h"
#include "items/TransportableStorage.h"
#include "unlockables/UnlockableSinkObject.h"

namespace scenario_test {
namespace {

using namespace Ostravine::Lite;

constexpr float kFrame = 0.02f;

// The shipped game, started the way the executable starts it, on a data directory of its own, and
// played as a new player plays it: the start screen's button is tapped before the joystick walks.
class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-scenario-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dataDir = pattern;
        ASSERT_TRUE(engine::Device::OpenDataDirectory(_dataDir.string()).Ok());
        StartGame();
    }
    void TearDown() override {
        std::string complaints;
        for (const engine::LogCapture::Line& line : _quiet.capture.Lines()) {
            if (line.level == engine::LogLevel::Error || line.level == engine::LogLevel::Warning) {
                complaints += line.text + "\n";
            }
        }
        EXPECT_EQ(complaints, "") << "the game scene logged errors or warnings";
        _world.reset();
        std::filesystem::remove_all(_dataDir);
    }

    void StartGame() {
        if (_world) {
            _world->Quit();
        }
        _world.reset();
        _world.emplace();
        Bootstrap::GameStartup::Begin(*_world);
        for (int frame = 0; frame < 400 && !GameActive(); ++frame) {
            Step();
        }
        ASSERT_TRUE(GameActive()) << "the game scene never became active";
        Step();  // its Starts
        ASSERT_NO_FATAL_FAILURE(TapToPlay());
    }
    // A finger down and up on the middle of the start screen's button, as a player taps it.
    void TapToPlay() {
        engine::Node* button = Game().Find("Game/UI/StartScreen/PlayButton");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsActiveInTree()) << "a new player's game opens on the start screen";
        const glm::vec2 at = OnScreen(*button);
        const std::string x = std::to_string(at.x);
        const std::string y = std::to_string(at.y);
        _world->Service<engine::ScriptedInput>().Play(
            engine::ParseInputScript("0 down 0 " + x + " " + y + "\n0.1 up 0 " + x + " " + y, "tap to play"));
        Seconds(0.2);
        ASSERT_FALSE(button->IsActiveInTree()) << "the tap on the button did not start the game";
        ASSERT_TRUE(Game().Find("Game/UI/GameScreen")->IsActiveInTree());
    }
    // The middle of a widget of the game's screen-space canvas, in screen pixels.
    glm::vec2 OnScreen(engine::Node& widget) {
        const engine::Canvas& canvas = *Game().Find("Game/UI")->GetComponent<engine::Canvas>();
        return canvas.CanvasToScreen(widget.GetComponent<engine::RectTransform>()->CanvasRect().Center());
    }

    bool GameActive() {
        auto& scenes = _world->Service<engine::SceneManager>();
        return scenes.FindScene(kGame) && scenes.ActiveScene() == scenes.FindScene(kGame);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _world->Frame(kFrame);
        }
    }
    void Seconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
    // One finger held on the joystick, dragged towards (dx, dy) pixels, lifted after `seconds`.
    void Walk(int dx, int dy, double seconds) {
        const std::string script = "0 down 0 540 600\n0.02 move 0 " + std::to_string(540 + dx) + " " +
                                   std::to_string(600 + dy) + "\n" + std::to_string(seconds) + " up 0 " +
                                   std::to_string(540 + dx) + " " + std::to_string(600 + dy);
        _world->Service<engine::ScriptedInput>().Play(engine::ParseInputScript(script, "walk"));
        Seconds(seconds + 0.1);
    }

    engine::Scene& Game() { return *_world->Service<engine::SceneManager>().FindScene(kGame); }
    template <class T>
    T& Get(const std::string& path) {
        engine::Node* node = Game().Find(path);
        if (!node) {
            throw std::runtime_error("no node " + path + " in the game scene");
        }
        return *node->GetComponent<T>();
    }
    TransportableStorage& Back() { return Get<TransportableStorage>("Game/Vampire"); }
    GameManager& Manager() { return Get<GameManager>("Game/Managers"); }
    UnlockableSinkObject& Sink(const std::string& name) {
        return Get<UnlockableSinkObject>("Game/Sinks/" + name);
    }
    int InTheAir(const std::string& name) {
        return Get<TransferTrigger>("Game/Sinks/" + name).QueuedSinkFlights();
    }

    // East into the crypt gate's trigger with the five drops of the pile on the back, standing there
    // until the gate opens. At every frame each item is on the back, in the air or delivered, and the
    // money is the blood on the back.
    void PayTheGate(std::string& trace) {
        Walk(150, 0, 0.8);
        for (int frame = 0; frame < 60 && Sink("CryptGate").CurrentState() != UnlockableState::Unlocked;
             ++frame) {
            trace += Line("CryptGate");
            const int delivered = Sink("CryptGate").CollectedResources();
            ASSERT_EQ(Back().Count() + delivered + InTheAir("CryptGate"), 5)
                << "an item appeared or vanished\n"
                << trace;
            ASSERT_EQ(Manager().Money(), Back().Count()) << "money is the blood on the back\n" << trace;
            Step();
        }
        trace += Line("CryptGate");
        ASSERT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Unlocked) << trace;
        ASSERT_EQ(Sink("CryptGate").CollectedResources(), 3) << trace;
        EXPECT_EQ(Back().Count(), 2) << trace;
        EXPECT_EQ(Manager().Money(), 2) << trace;
    }
    glm::vec3 Feet() { return Game().Find("Game/Vampire")->Position(); }

    // One line a person can read: where the vampire is and what each side of a payment holds.
    std::string Line(const std::string& sink) {
        const glm::vec3 at = Game().Find("Game/Vampire")->Position();
        return "t " + std::to_string(_world->Clock().time).substr(0, 5) + "  at (" +
               std::to_string(at.x).substr(0, 5) + ", " + std::to_string(at.z).substr(0, 5) + ")  money " +
               std::to_string(Manager().Money()) + "  back " + std::to_string(Back().Count()) + "  " + sink +
               " delivered " + std::to_string(Sink(sink).CollectedResources()) + " in the air " +
               std::to_string(InTheAir(sink)) + " state " +
               std::to_string(static_cast<int>(Sink(sink).CurrentState())) + "\n";
    }

    static constexpr int kGame = Bootstrap::GameStartup::kGameScene;
    // The east face of the blood well's trigger plus the vampire's radius: east of it, they no longer touch.
    static constexpr float kWellTriggerEast = -5.f + 1.25f + 0.5f;
    content_test::QuietLog _quiet;
    std::filesystem::path _dataDir;
    std::optional<engine::World> _world;
};

TEST_F(GameScene, TheVampireCollectsThePileAndPaysTheFirstSinkUntilItOpensAndRevealsTheNext) {
    std::string trace;
    ASSERT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Locked);
    ASSERT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Hidden);

    Walk(0, 150, 1.3);  // north, through the pile
    trace += Line("CryptGate");
    ASSERT_EQ(Back().Count(), 5) << trace;
    EXPECT_EQ(Manager().Money(), 5) << trace;

    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    EXPECT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Locked) << "opening one reveals the next\n"
                                                                         << trace;
    EXPECT_EQ(Sink("BatRoost").CurrentState(), UnlockableState::Hidden) << trace;

    Seconds(1.0);  // still standing in the open gate's trigger
    trace += Line("CryptGate");
    EXPECT_EQ(Sink("CryptGate").CollectedResources(), 3) << "a sink takes no more than its price\n" << trace;
    EXPECT_EQ(Back().Count(), 2) << trace;
    EXPECT_EQ(Manager().Money(), 2) << trace;
}

TEST_F(GameScene, LeavingASinkMidFlightNeitherLosesNorDoublesAnItem) {
    std::string trace;
    Walk(0, 150, 1.3);
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    ASSERT_EQ(Back().Count(), 2) << trace;

    // West until just inside the blood well's trigger, then straight back out.
    _world->Service<engine::ScriptedInput>().Play(engine::ParseInputScript(
        "0 down 0 540 600\n0.02 move 0 390 600\n1.45 move 0 690 600\n2.2 up 0 690 600", "in and out"));
    bool leftMidFlight = false;
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        trace += Line("BloodWell");
        const int delivered = Sink("BloodWell").CollectedResources();
        ASSERT_EQ(Back().Count() + delivered + InTheAir("BloodWell"), 2) << "an item appeared or vanished\n"
                                                                         << trace;
        ASSERT_EQ(Manager().Money(), Back().Count()) << trace;
        leftMidFlight = leftMidFlight || (InTheAir("BloodWell") > 0 && Feet().x > kWellTriggerEast);
    }
    ASSERT_TRUE(leftMidFlight) << "the walk never left the trigger with an item in the air\n" << trace;
    EXPECT_EQ(InTheAir("BloodWell"), 0) << trace;
    EXPECT_EQ(Back().Count() + Sink("BloodWell").CollectedResources(), 2) << trace;
    EXPECT_GT(Sink("BloodWell").CollectedResources(), 0) << trace;
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Locked) << trace;
}

TEST_F(GameScene, ARestartMidPaymentRestoresTheDeliveredCountsAndTheStatesAndThenTheChainGoesOn) {
    std::string trace;
    Walk(0, 150, 1.3);
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    // Just into the blood well's trigger and out again, so that part of the price is paid.
    _world->Service<engine::ScriptedInput>().Play(engine::ParseInputScript(
        "0 down 0 540 600\n0.02 move 0 390 600\n1.45 move 0 690 600\n2.2 up 0 690 600", "in and out"));
    Seconds(2.5);
    trace += Line("BloodWell");
    const int delivered = Sink("BloodWell").CollectedResources();
    ASSERT_GT(delivered, 0) << trace;
    ASSERT_EQ(InTheAir("BloodWell"), 0) << trace;

    StartGame();
    trace += "-- restart --\n" + Line("BloodWell");
    EXPECT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Sink("CryptGate").CollectedResources(), 3) << trace;
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Locked) << trace;
    EXPECT_EQ(Sink("BloodWell").CollectedResources(), delivered) << trace;
    EXPECT_EQ(Sink("BatRoost").CurrentState(), UnlockableState::Hidden) << trace;
    EXPECT_EQ(Manager().Money(), Back().Count()) << trace;

    // The west pile, then the well until it opens on what it still lacked, revealing the roost.
    Walk(-150, 0, 0.85);  // to x = -5
    Walk(0, 150, 1.3);    // north through the pile into the well's trigger
    Seconds(1.5);
    trace += Line("BloodWell");
    EXPECT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Sink("BloodWell").CollectedResources(), 6) << trace;
    EXPECT_EQ(Sink("BatRoost").CurrentState(), UnlockableState::Locked) << trace;
    EXPECT_EQ(Manager().Money(), Back().Count()) << trace;
}

// The shipped content copied to a root of its own, with one file changed before the game starts.
class BadContent : public GameScene {
protected:
    void SetUp() override {}
    void StartWith(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        const std::filesystem::path shipped = engine::AssetsRoot();
        _assets.emplace();
        std::filesystem::copy(shipped, _assets->Root(), std::filesystem::copy_options::recursive);
        const std::filesystem::path path = _assets->Root() / (file + ".json");
        nlohmann::json content = nlohmann::json::parse(std::ifstream(path));
        edit(content);
        std::ofstream(path) << content.dump(1);
        GameScene::SetUp();
    }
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

nlohmann::json& Component(nlohmann::json& scene, const std::string& node, const std::string& type) {
    for (nlohmann::json& child : scene["nodes"][0]["children"]) {
        if (child.value("name", "") != node || !child.contains("components")) {
            continue;
        }
        for (nlohmann::json& component : child["components"]) {
            if (component["type"] == type) {
                return component;
            }
        }
    }
    throw std::runtime_error("no " + type + " on " + node);
}

TEST_F(BadContent, AFaultInTheCatalogueOrAStatNameIsNamedAtLoadAndTheSceneStillPlays) {
    struct Case {
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        std::vector<std::string> named;  // what the error names
    };
    const Case cases[] = {
        {"Items/ItemDatabase",
         [](nlohmann::json& c) { c["fields"]["Items"][0]["staticPrefab"]["template"] = "Items/Bloood"; },
         {"GameSceneInstaller on Managers: _itemDatabase", "staticPrefab/template", "Items/Bloood"}},
        {"Items/ItemDatabase",
         [](nlohmann::json& c) { c["fields"]["Items"][0]["ItemType"] = "Bone"; },
         {"GameSceneInstaller on Managers: _itemDatabase", "ItemType", "Bone"}},
        {"Scenes/Game",
         [](nlohmann::json& c) {
             Component(c, "Vampire", "TransportableStorage")["_capacityStatKey"] = "player_capacty";
         },
         {"TransportableStorage on Vampire: _capacityStatKey \"player_capacty\""}},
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
        EXPECT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Locked);
        Walk(0, 150, 1.3);
        EXPECT_GT(Feet().z, 5.f) << "the joystick still walks the vampire";
        TearDown();
    }
}

}  // namespace
}  // namespace scenario_test
