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
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/ScopedScreen.h"
#include "engine/ui/Button.h"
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
    // The panel's window opens over the top 60% of the screen and darkens what it covers (here just
    // above its bottom edge, below its last line, clear of its graphs and texts, which vary with the
    // machine's load and grow as options join the panel).
    const std::uint8_t* before = start.PixelFromBottom(start.width / 2, start.height * 9 / 20);
    const std::uint8_t* after = open.PixelFromBottom(open.width / 2, open.height * 9 / 20);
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

// One screen size for the drawing and the touches, whatever its shape: a run on a screen of `run`
// pixels, with a small button in a corner of the game's canvas, tapped by a script written for a
// screen of `script` pixels where the button is seen drawn, presses it, and a tap just beside it
// does not.
struct ScreenCase {
    const char* name;
    glm::ivec2 run;
    glm::ivec2 script;
};

class GameOnScreen : public GameOnDisplay, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Where pixels of exactly `colour` are drawn: their bounding box, from the bottom left.
    static engine::UiRect Drawn(const engine::RgbaImage& image, const std::uint8_t (&colour)[3]) {
        glm::vec2 min(static_cast<float>(image.width), static_cast<float>(image.height));
        glm::vec2 max(0.f);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = image.PixelFromBottom(x, y);
                if (p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2]) {
                    min = glm::min(min, glm::vec2(x, y));
                    max = glm::max(max, glm::vec2(x + 1, y + 1));
                }
            }
        }
        return {min, max - min};
    }
    void Tap(glm::vec2 onTheRunsScreen, double at) {
        const ScreenCase& c = GetParam();
        const glm::vec2 spot = onTheRunsScreen * glm::vec2(c.script) / glm::vec2(c.run);
        const std::string where = std::to_string(spot.x) + " " + std::to_string(spot.y);
        _script += std::to_string(at) + " down 0 " + where + "\n" + std::to_string(at + 0.1) + " up 0 " +
                   where + "\n";
    }

    engine::testing::ScopedScreen _screen{GetParam().run};
    std::string _script;
};

TEST_P(GameOnScreen, ATapWhereAButtonIsDrawnPressesIt) {
    const ScreenCase& c = GetParam();
    engine::Node& probe = Find("Game/UI").CreateChild("Probe");
    auto& rect = probe.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {1.f, 1.f};  // the top right corner moves with the screen's shape
    rect.anchoredPosition = {-200.f, -400.f};
    rect.sizeDelta = {160.f, 120.f};
    probe.AddComponent<engine::Image>().color = {1.f, 0.f, 1.f, 1.f};
    int presses = 0;
    (void)probe.AddComponent<engine::Button>().onClick.Subscribe([&] { ++presses; });

    const engine::RgbaImage shown = Frame();
    ASSERT_EQ(shown.width, c.run.x) << "the picture is of the run's screen";
    ASSERT_EQ(shown.height, c.run.y);
    const std::uint8_t magenta[3] = {255, 0, 255};
    const engine::UiRect drawn = Drawn(shown, magenta);
    ASSERT_GT(drawn.size.x, 10.f) << "the button is drawn";
    ASSERT_GT(drawn.size.y, 10.f);

    Tap(drawn.min - glm::vec2(6.f, 0.f), 0.0);  // just left of it
    Tap(drawn.Center(), 0.5);
    _script = "screen " + std::to_string(c.script.x) + " " + std::to_string(c.script.y) + "\n" + _script;
    _world->Service<engine::ScriptedInput>().Play(engine::ParseInputScript(_script));
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
    }
    EXPECT_EQ(presses, 0) << "a tap beside the drawn button";
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
    }
    EXPECT_EQ(presses, 1) << "a tap in the middle of the drawn button, at " << drawn.min.x << ", "
                          << drawn.min.y << " size " << drawn.size.x << " x " << drawn.size.y;
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameOnScreen,
                         ::testing::Values(ScreenCase{"Phone", {540, 960}, {540, 960}},
                                           ScreenCase{"Square", {1080, 1080}, {1080, 1080}},
                                           ScreenCase{"PhoneScriptOnAWideWindow", {1280, 720}, {1080, 1920}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
