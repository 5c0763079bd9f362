#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "characters/Base.h"
#include "core/GameManager.h"
#include "engine/content/ContentFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/debug/DebugPanel.h"
#include "engine/debug/DebugPanelInput.h"
#include "engine/debug/DebugPanelView.h"
#include "engine/di/Injector.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/save/SaveSystemJson.h"
#include "framework/services/GameStartup.h"
#include "items/TransferTrigger.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"
#include "tutorial/FTUESaveSystem.h"
#include "tutorial/FTUEState.h"
#include "unlockables/LevelManager.h"
#include "unlockables/UnlockableSinkObject.h"

namespace scenario_test {

using namespace Ostravine::Lite;

inline constexpr float kFrame = 0.02f;

// The tutorial's steps in the game scene, in their order, and the free unlockable that opens the
// base's gate to the arena.
inline constexpr const char* kTutorialSteps[] = {
    "ftue_intro",     "ftue_portal", "ftue_drink", "ftue_drain",     "ftue_gate",  "ftue_well",  "ftue_bat",
    "ftue_call_bats", "ftue_orb",    "ftue_shop",  "ftue_gate_open", "ftue_arena", "ftue_battle"};
inline constexpr const char* kBaseGateUnlockable = "base_gate";

// The shipped game, started the way the executable starts it, on a data directory of its own. It is
// played as a player who has been through the tutorial comes back to it (see SaveReturningPlayer),
// unless a fixture plays a new player; a new player taps the start screen's button before the
// joystick walks.
class GameScene : public ::testing::Test {
protected:
    virtual void OnWorldMade(engine::World&) {}  // before the game starts in it
    virtual void OnWorldGone() {}                // after the world of a run was destroyed
    virtual bool NewPlayer() const { return false; }

    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-scenario-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dataDir = pattern;
        ASSERT_TRUE(engine::Device::OpenDataDirectory(_dataDir.string()).Ok());
        if (!NewPlayer()) {
            SaveReturningPlayer();
        }
        StartGame();
    }
    // What the game has saved for a player back after the tutorial: the tutorial fight won, every
    // step done and the base's gate open. Written through the game's own store, as the game writes it.
    void SaveReturningPlayer() {
        Utils::SaveSystemJson store;
        bool valid = false;
        store.InitSaveData(valid);
        store.SetValue(Base::TUTORIAL_FIGHT_ID, true, Utils::SaveMode::Force);
        std::map<std::string, FTUEState> steps;
        for (const char* id : kTutorialSteps) {
            steps[id] = FTUEState::UnLocked;
        }
        store.SetValue(FTUESaveSystem::savedItemsID, steps, Utils::SaveMode::Force);
        store.SetValue(
            LevelManager::UNLOCKABLE_STATE_ID,
            std::map<std::string, UnlockableState>{{kBaseGateUnlockable, UnlockableState::Unlocked}},
            Utils::SaveMode::Force);
        store.WaitForWriter();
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
        OnWorldGone();
        std::filesystem::remove_all(_dataDir);
    }

    // A player who has won the tutorial fight comes back to the game screen; anyone else taps the
    // start screen first, unless `tap` is false.
    void StartGame(bool tap = true) {
        if (_world) {
            _world->Quit();
        }
        _world.reset();
        OnWorldGone();
        _world.emplace();
        OnWorldMade(*_world);
        Bootstrap::GameStartup::Begin(*_world);
        for (int frame = 0; frame < 400 && !GameActive(); ++frame) {
            Step();
        }
        ASSERT_TRUE(GameActive()) << "the game scene never became active";
        Step();  // its Starts
        if (!Game().Find("Game/UI/StartScreen")->IsActiveInTree()) {
            ASSERT_TRUE(Game().Find("Game/UI/GameScreen")->IsActiveInTree()) << "no screen shows";
            Seconds(0.2);  // as long as a tap takes, so that both kinds of player start alike
        } else if (tap) {
            ASSERT_NO_FATAL_FAILURE(TapToPlay());
        }
    }
    // A finger down and up in the middle of the screen, as a player taps: the start screen takes the
    // first tap wherever it lands.
    void TapToPlay() {
        engine::Node* start = Game().Find("Game/UI/StartScreen");
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(start->IsActiveInTree()) << "a new player's game opens on the start screen";
        Play("0 down 0 " + At(540, 960) + "\n0.1 up 0 " + At(540, 960), "tap to play");
        Seconds(0.2);
        ASSERT_FALSE(start->IsActiveInTree()) << "the tap did not start the game";
        ASSERT_TRUE(Game().Find("Game/UI/GameScreen")->IsActiveInTree());
    }
    bool GameActive() {
        auto& scenes = _world->Service<engine::SceneManager>();
        return scenes.FindScene(kGame) && scenes.ActiveScene() == scenes.FindScene(kGame);
    }
    virtual void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _world->Frame(kFrame);
        }
    }
    void Seconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
    // One finger held on the joystick, dragged towards (dx, dy) pixels, lifted after `seconds`.
    void Walk(int dx, int dy, double seconds) {
        Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(540 + dx, 600 + dy) + "\n" +
                 std::to_string(seconds) + " up 0 " + At(540 + dx, 600 + dy),
             "walk");
        Seconds(seconds + 0.1);
    }
    // Timed touches on the screen of the run, from now on.
    void Play(const std::string& events, const std::string& name) {
        const std::string screen = "screen " + std::to_string(_screen.x) + " " + std::to_string(_screen.y);
        _world->Service<engine::ScriptedInput>().Play(engine::ParseInputScript(screen + "\n" + events, name));
    }
    // A spot given on a 1080 x 1920 phone, on the screen of the run.
    std::string At(float x, float y) const {
        return std::to_string(x * _screen.x / 1080.f) + " " + std::to_string(y * _screen.y / 1920.f);
    }

    // Three fingers on the screen at once open the debug panel.
    void OpenThePanel() {
        Play("0 down 0 " + At(300, 1500) + "\n0 down 1 " + At(540, 1500) + "\n0 down 2 " + At(780, 1500) +
                 "\n0.1 up 0 " + At(300, 1500) + "\n0.1 up 1 " + At(540, 1500) + "\n0.1 up 2 " +
                 At(780, 1500),
             "three fingers");
        Seconds(0.2);
        ASSERT_TRUE(_world->Service<engine::DebugPanel>().IsOpen()) << "three fingers open the panel";
    }
    // Finger 0 goes down on the panel's button where the view drew it last, in the next frame, and
    // lifts in the frame after, which is when the button acts.
    void StartTapping(const std::string& button) {
        ASSERT_EQ(_world->Service<engine::InputService>().FindTouch(0), nullptr) << "finger 0 is busy";
        const auto area = _world->Service<engine::DebugPanelInput>().View().ButtonRect(button);
        ASSERT_TRUE(area) << "the open panel shows no button " << button;
        // The view draws on the run's pixels, the touches are given on those of the fixture's screen.
        const glm::vec2 run(engine::Screen::Width(), engine::Screen::Height());
        const glm::vec2 at = area->Center() * _screen / run;
        const std::string point = std::to_string(at.x) + " " + std::to_string(at.y);
        Play("0 down 0 " + point + "\n" + std::to_string(1.5 * kFrame) + " up 0 " + point, "tap " + button);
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
    // What the HUD and a sink's gauge show a player.
    std::string TextOf(const std::string& path) { return Get<engine::Text>(path).GetText(); }
    std::string MoneyShown() { return TextOf("Game/UI/GameScreen/Money/Amount"); }
    std::string PriceShown(const std::string& sink) {
        return TextOf("Game/Sinks/" + sink + "/Closed/Gauge/Price/Label");
    }
    float ArcShown(const std::string& sink) {
        return Get<engine::SpriteRenderer>("Game/Sinks/" + sink + "/Closed/Gauge/Fill")
            .GetMaterial()
            .GetFloat("_Arc2");
    }
    glm::vec3 Feet() { return Game().Find("Game/Vampire")->Position(); }
    // Carried items laid out on the back, each with its model shown.
    int ModelsOnTheBack() {
        const engine::Node* back = Game().Find("Game/Vampire/Body/Back");
        int shown = 0;
        for (const engine::Ref<Transportable>& item : Back().StackedItems()) {
            const engine::Node& node = item.Get()->GetNode();
            shown += node.Parent() == back && node.IsActiveInTree() && node.ChildCount() > 0 &&
                     node.ChildAt(0).IsActiveInTree();
        }
        return shown;
    }
    // A drop of the west pile that lies on the ground can be touched and is seen; a collected one is
    // neither.
    int DropsLying() {
        int lying = 0;
        for (int i = 0; i < 5; ++i) {
            const engine::Node& drop = *Game().Find("Game/BloodPileWest/BloodDrop" + std::to_string(i));
            const bool touchable = drop.GetComponent<engine::Collider>()->IsEnabled();
            EXPECT_EQ(drop.ChildAt(0).IsActiveInTree(), touchable)
                << drop.Name() << " seen but not touchable";
            lying += touchable;
        }
        return lying;
    }
    std::string WestPile() { return "  west pile lying " + std::to_string(DropsLying()) + "\n"; }
    // Returns once the game's store has put every write it was asked for on the disk.
    void WaitForSaves() {
        auto& store = _world->Service<engine::di::Injector>().ProjectContainer().Resolve<Utils::ISaveSystem>(
            "the scenario");
        dynamic_cast<Utils::SaveSystemJson&>(store).WaitForWriter();
    }
    // The stored text of `key` in the save file on disk, or "absent".
    std::string Saved(const std::string& key) {
        WaitForSaves();
        const nlohmann::json file =
            nlohmann::json::parse(std::ifstream(_dataDir / "SaveData"), nullptr, false);
        return file.is_object() && file.contains(key) ? file.at(key).get<std::string>() : "absent";
    }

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
    glm::vec2 _screen{1080.f, 1920.f};  // pixels the touches and the UI are on
    content_test::QuietLog _quiet;
    std::filesystem::path _dataDir;
    std::optional<engine::World> _world;
};

}  // namespace scenario_test
