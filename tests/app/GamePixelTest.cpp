#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameDisplay.h"
#include "engine/core/Color.h"
#include "engine/input/InputService.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"
#include "engine/ui/RectTransform.h"
#include "presentation/MoneyDisplayText.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// The shipped game on the display the executable draws it on, offscreen, played frame by frame as the
// window's runner plays it, and its frames read back. Tests skip, saying why, only when no GL context
// can be made here at all.
class GamePixels : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        if (!_display) {
            GTEST_SKIP() << "no GL context can be made here: " << _displayError;
        }
    }
    void OnWorldMade(engine::World& world) override {
        _display = GameDisplay::Open(world, true, _displayError);
        if (_display) {
            _screen = {static_cast<float>(engine::Screen::Width()),
                       static_cast<float>(engine::Screen::Height())};
            world.Service<engine::InputService>().SetScreenSize(_screen);
        }
    }
    void OnWorldGone() override { _display.reset(); }
    void Step(int frames = 1) override {
        for (int i = 0; i < frames; ++i) {
            if (_display) {
                _display->BeforeFrame();
            }
            GameScene::Step();
        }
    }

    // One more frame of the game, drawn, and what it drew.
    engine::RgbaImage Frame() {
        Step();
        return _world->Service<engine::Renderer>().ReadPixels();
    }

    std::vector<engine::MeshRenderer*> VampireModels() {
        std::vector<engine::MeshRenderer*> models;
        Game().Find("Game/Vampire")->GetComponentsInChildren(models);
        return models;
    }
    // Where a widget of the game's screen canvas is drawn, in pixels.
    engine::UiRect ScreenRect(const std::string& path) {
        const engine::Canvas& canvas = *Game().Find("Game/UI")->GetComponent<engine::Canvas>();
        const engine::UiRect rect = Get<engine::RectTransform>(path).CanvasRect();
        const glm::vec2 min = canvas.CanvasToScreen(rect.min);
        return {min, canvas.CanvasToScreen(rect.Max()) - min};
    }

    std::unique_ptr<GameDisplay> _display;
    std::string _displayError;
};

// Where pixels of one hue lie: how many there are and their middle, in pixels from the bottom left.
struct Blob {
    int count = 0;
    float x = 0.f;
    float y = 0.f;
};

// Pixels whose shares of red, green and blue are those of `albedo`: light, shade and fog make a
// surface brighter or darker but leave its hue nearly alone. Near-black pixels have no hue to match.
Blob FindHue(const engine::RgbaImage& image, const engine::Color& albedo) {
    const float albedoSum = albedo.r + albedo.g + albedo.b;
    Blob blob;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.PixelFromBottom(x, y);
            const float sum = static_cast<float>(p[0] + p[1] + p[2]);
            if (sum < 30.f) {
                continue;
            }
            const float dr = p[0] / sum - albedo.r / albedoSum;
            const float dg = p[1] / sum - albedo.g / albedoSum;
            const float db = p[2] / sum - albedo.b / albedoSum;
            if (std::sqrt(dr * dr + dg * dg + db * db) < 0.1f) {
                ++blob.count;
                blob.x += static_cast<float>(x);
                blob.y += static_cast<float>(y);
            }
        }
    }
    if (blob.count > 0) {
        blob.x /= static_cast<float>(blob.count);
        blob.y /= static_cast<float>(blob.count);
    }
    return blob;
}

TEST_F(GamePixels, TheVampireIsSeenNearTheMiddleOfTheScreenWhereverItWalks) {
    const std::vector<engine::MeshRenderer*> models = VampireModels();
    ASSERT_FALSE(models.empty()) << "the vampire has nothing to draw";
    const engine::Color albedo = models.front()->GetMaterial().MainColor();

    for (const char* when : {"at the start", "after a walk north-east"}) {
        SCOPED_TRACE(when);
        const Blob seen = FindHue(Frame(), albedo);
        EXPECT_GT(seen.count, 150) << "too few pixels of the vampire's colour";
        EXPECT_NEAR(seen.x, _screen.x / 2.f, _screen.x * 0.15f);
        EXPECT_NEAR(seen.y, _screen.y / 2.f, _screen.y * 0.15f);

        for (engine::MeshRenderer* model : models) {
            model->SetEnabled(false);
        }
        EXPECT_LT(FindHue(Frame(), albedo).count, seen.count / 10) << "the colour was not the vampire's";
        for (engine::MeshRenderer* model : models) {
            model->SetEnabled(true);
        }
        Walk(100, 100, 1.0);
        Seconds(1.0);  // the camera catches up
    }
}

// The pixels inside `rect`, row by row, and how many of them are bright (text on the dark panel).
struct Patch {
    std::vector<std::uint8_t> rgb;
    int bright = 0;
};

Patch Cut(const engine::RgbaImage& image, const engine::UiRect& rect) {
    Patch patch;
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.Max().y); ++y) {
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.Max().x); ++x) {
            const std::uint8_t* p = image.PixelFromBottom(x, y);
            patch.rgb.insert(patch.rgb.end(), p, p + 3);
            patch.bright += p[0] > 180 && p[1] > 180 && p[2] > 180 ? 1 : 0;
        }
    }
    return patch;
}

int Differing(const Patch& a, const Patch& b) {
    int differing = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        differing += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    }
    return differing;
}

TEST_F(GamePixels, TheMoneyCounterDrawsANewNumberAfterThePileIsCollected) {
    const engine::UiRect counter = ScreenRect("Game/UI/GameScreen/Money");
    ASSERT_GT(counter.size.x, 20.f);
    const Patch before = Cut(Frame(), counter);
    EXPECT_GT(before.bright, 20) << "no text drawn on the counter";
    EXPECT_EQ(Differing(before, Cut(Frame(), counter)), 0) << "an idle counter stays the same";

    Walk(0, 150, 1.3);  // north, through the pile
    Seconds(MoneyDisplayText::kCountSeconds);
    ASSERT_EQ(MoneyShown(), "5");
    const Patch after = Cut(Frame(), counter);
    EXPECT_GT(after.bright, 20) << "no text drawn on the counter";
    EXPECT_GT(Differing(before, after), 40) << "the counter's pixels did not change with its number";
}

}  // namespace
}  // namespace scenario_test
