#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/input/InputService.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// The shipped game drawn offscreen through the renderer the window uses, and its frames read back.
// Tests skip, saying why, only when no GL context can be made here at all.
class GamePixels : public GameScene {
protected:
    static constexpr int kWidth = 270;  // a quarter of the canvas's design size, portrait
    static constexpr int kHeight = 480;

    static void SetUpTestSuite() {
        engine::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.offscreen = true;
        config.resizable = false;
        window = engine::Window::Open(config, windowError).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }
    void SetUp() override {
        if (!window) {
            GTEST_SKIP() << "no GL context can be made here: " << windowError;
        }
        GameScene::SetUp();
    }
    void TearDown() override {
        if (window) {
            GameScene::TearDown();
        }
    }
    // As the window does: the touches and the UI are on the surface that is drawn.
    void OnWorldMade(engine::World& world) override {
        _screen = {static_cast<float>(window->DrawableWidth()), static_cast<float>(window->DrawableHeight())};
        world.Service<engine::InputService>().SetScreenSize(_screen);
    }

    // One more frame of the game, drawn, and what it drew.
    engine::RgbaImage Frame() {
        engine::Renderer& renderer = _world->Service<engine::Renderer>();
        EXPECT_TRUE(renderer.Ok()) << renderer.Error();
        Step();
        return renderer.ReadPixels();
    }

    std::vector<engine::MeshRenderer*> VampireModels() {
        std::vector<engine::MeshRenderer*> models;
        Game().Find("Game/Vampire")->GetComponentsInChildren(models);
        return models;
    }

    static inline engine::Window* window = nullptr;
    static inline std::string windowError;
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
        EXPECT_NEAR(seen.x, kWidth / 2.f, kWidth * 0.15f);
        EXPECT_NEAR(seen.y, kHeight / 2.f, kHeight * 0.15f);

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

}  // namespace
}  // namespace scenario_test
