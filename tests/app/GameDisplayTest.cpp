#include "app/GameDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/debug/DebugPanel.h"
#include "engine/platform/Device.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/services/GameStartup.h"

namespace {

using Ostravine::Lite::Bootstrap::GameStartup;

// The shipped game on an offscreen display, as `nightfarm --headless --screenshot` runs it, on a data
// directory of its own. Skips, saying why, only when no GL context can be made here.
class GameOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-display-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dataDir = pattern;
        ASSERT_TRUE(engine::Device::OpenDataDirectory(_dataDir.string()).Ok());
        _world.emplace();
        std::string error;
        _display = GameDisplay::Open(*_world, true, error);
        if (!_display) {
            GTEST_SKIP() << "no offscreen display here: " << error;
        }
        GameStartup::Begin(*_world);
        for (int frame = 0; frame < 400 && !GameActive(); ++frame) {
            Frame();
        }
        ASSERT_TRUE(GameActive()) << "the game scene never became active";
        Frame();
    }
    void TearDown() override {
        _world.reset();  // before the display: its renderer frees GL objects of the display's context
        _display.reset();
        std::filesystem::remove_all(_dataDir);
    }

    bool GameActive() {
        auto& scenes = _world->Service<engine::SceneManager>();
        engine::Scene* game = scenes.FindScene(GameStartup::kGameScene);
        return game && scenes.ActiveScene() == game;
    }
    engine::Node& Find(const std::string& path) {
        engine::Node* node =
            _world->Service<engine::SceneManager>().FindScene(GameStartup::kGameScene)->Find(path);
        if (!node) {
            throw std::runtime_error("no node " + path + " in the game scene");
        }
        return *node;
    }
    engine::RgbaImage Frame() {
        _display->BeforeFrame();
        _world->Frame(1.f / 60);
        return _world->Service<engine::Renderer>().ReadPixels();
    }

    std::filesystem::path _dataDir;
    std::unique_ptr<GameDisplay> _display;
    std::optional<engine::World> _world;
};

int Channel(float value) {
    return static_cast<int>(value * 255.f + 0.5f);
}

TEST_F(GameOnDisplay, TheStartScreenIsDrawnOverTheSceneAndTheOpenPanelOverBoth) {
    engine::Node& button = Find("Game/UI/StartScreen/PlayButton");
    const engine::Canvas& canvas = *Find("Game/UI").GetComponent<engine::Canvas>();
    const engine::UiRect rect = button.GetComponent<engine::RectTransform>()->CanvasRect();
    const glm::vec2 min = canvas.CanvasToScreen(rect.min);
    const glm::vec2 max = canvas.CanvasToScreen(rect.Max());
    const engine::Color colour = button.GetComponent<engine::Image>()->color;

    const engine::RgbaImage start = Frame();

    // Its left end, clear of the label: the button's own colour.
    const std::uint8_t* face =
        start.PixelFromBottom(static_cast<int>(min.x) + 4, static_cast<int>((min.y + max.y) / 2));
    EXPECT_NEAR(face[0], Channel(colour.r), 2);
    EXPECT_NEAR(face[1], Channel(colour.g), 2);
    int labelPixels = 0;
    for (int y = static_cast<int>(min.y); y < static_cast<int>(max.y); ++y) {
        for (int x = static_cast<int>(min.x); x < static_cast<int>(max.x); ++x) {
            const std::uint8_t* p = start.PixelFromBottom(x, y);
            labelPixels += p[0] > 240 && p[1] > 240 && p[2] > 240 ? 1 : 0;
        }
    }
    EXPECT_GT(labelPixels, 100) << "the white label on the button";

    const int closedDraws = _world->Service<engine::Renderer>().LastFrame().drawCalls;
    _world->Service<engine::DebugPanel>().Toggle();
    const engine::RgbaImage open = Frame();
    EXPECT_GT(_world->Service<engine::Renderer>().LastFrame().drawCalls, closedDraws);
    // The panel's window opens over the top of the screen and darkens what it covers (here below its
    // last line, clear of its graphs and texts).
    const std::uint8_t* before = start.PixelFromBottom(start.width / 2, start.height * 9 / 16);
    const std::uint8_t* after = open.PixelFromBottom(open.width / 2, open.height * 9 / 16);
    EXPECT_LT(after[0] + after[1] + after[2], before[0] + before[1] + before[2]);
}

// The open panel's meter, fed by the game's own frames: every part of the frame has cost something
// real, on the machine's clock.
TEST_F(GameOnDisplay, TheOpenPanelsFrameMeterShowsWhatTheGamesFramesCost) {
    using Part = engine::FrameMeter::Part;
    engine::DebugPanel& panel = _world->Service<engine::DebugPanel>();
    panel.Toggle();
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
    }
    const engine::FrameMeter& meter = panel.Meter();
    EXPECT_GE(meter.Count(), 30u) << "every frame since start-up";
    for (const Part part : {Part::Update, Part::Physics, Part::Render}) {
        EXPECT_GT(meter.AverageMilliseconds(part), 0.f) << static_cast<int>(part);
        EXPECT_GE(meter.WorstMilliseconds(part), meter.AverageMilliseconds(part)) << static_cast<int>(part);
    }
    EXPECT_THAT(meter.Summary(), ::testing::Not(::testing::HasSubstr("frame 0.00 ms")));
    std::vector<float> render;
    meter.History(Part::Render, render);
    EXPECT_GT(*std::max_element(render.end() - 30, render.end()), 0.f);
}

}  // namespace
