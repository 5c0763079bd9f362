#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include "app/GameDisplay.h"
#include "engine/camera/Camera.h"
#include "engine/content/AssetLoader.h"
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/input/InputService.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Palette.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "presentation/MoneyDisplayText.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// Where pixels of one hue lie: how many there are and their middle, in pixels from the bottom left.
struct Blob {
    int count = 0;
    float x = 0.f;
    float y = 0.f;
};

// Whether a pixel has the shares of red, green and blue of `albedo`: light, shade and fog make a
// surface brighter or darker but leave its hue nearly alone. Near-black pixels have no hue to match.
bool SameHue(const std::uint8_t* pixel, const engine::Color& albedo) {
    const float sum = static_cast<float>(pixel[0] + pixel[1] + pixel[2]);
    if (sum < 30.f) {
        return false;
    }
    const float albedoSum = albedo.r + albedo.g + albedo.b;
    const float dr = pixel[0] / sum - albedo.r / albedoSum;
    const float dg = pixel[1] / sum - albedo.g / albedoSum;
    const float db = pixel[2] / sum - albedo.b / albedoSum;
    return std::sqrt(dr * dr + dg * dg + db * db) < 0.1f;
}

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
        _display = GameDisplay::Open(world, true, _profile, _displayError);
        if (_display) {
            _screen = {static_cast<float>(engine::Screen::Width()),
                       static_cast<float>(engine::Screen::Height())};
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
    void ShowVampire(bool shown) {
        for (engine::MeshRenderer* model : VampireModels()) {
            model->SetEnabled(shown);
        }
    }
    // What the vampire draws: a frame of the game, and its pixels that change when the vampire is not
    // drawn in the next one.
    struct Drawn {
        engine::RgbaImage frame;
        std::vector<bool> vampire;  // per pixel, row by row from the bottom
        Blob blob;
        // How many of the vampire's pixels have the hue of `albedo`.
        int Count(const engine::Color& albedo) const {
            int count = 0;
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    count += vampire[static_cast<std::size_t>(y * frame.width + x)] &&
                             SameHue(frame.PixelFromBottom(x, y), albedo);
                }
            }
            return count;
        }
    };
    Drawn VampireDrawn() {
        Drawn drawn{Frame(), {}, {}};
        ShowVampire(false);
        const engine::RgbaImage without = Frame();
        ShowVampire(true);
        drawn.vampire.resize(static_cast<std::size_t>(drawn.frame.width * drawn.frame.height));
        for (int y = 0; y < drawn.frame.height; ++y) {
            for (int x = 0; x < drawn.frame.width; ++x) {
                const std::uint8_t* a = drawn.frame.PixelFromBottom(x, y);
                const std::uint8_t* b = without.PixelFromBottom(x, y);
                const bool differs =
                    std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
                drawn.vampire[static_cast<std::size_t>(y * drawn.frame.width + x)] = differs;
                if (differs) {
                    ++drawn.blob.count;
                    drawn.blob.x += static_cast<float>(x);
                    drawn.blob.y += static_cast<float>(y);
                }
            }
        }
        if (drawn.blob.count > 0) {
            drawn.blob.x /= static_cast<float>(drawn.blob.count);
            drawn.blob.y /= static_cast<float>(drawn.blob.count);
        }
        return drawn;
    }
    static engine::Color PaletteColour(const std::string& name) {
        auto palette = engine::LoadAsset<engine::Palette>("Looks/Palette");
        const engine::PaletteColor* found = palette ? palette.Value()->Find(name) : nullptr;
        EXPECT_NE(found, nullptr) << "no colour " << name << " in the palette";
        return found ? found->color : engine::Color();
    }
    // Where a widget of the game's screen canvas is drawn, in pixels.
    engine::UiRect ScreenRect(const std::string& path) {
        const engine::Canvas& canvas = *Game().Find("Game/UI")->GetComponent<engine::Canvas>();
        const engine::UiRect rect = Get<engine::RectTransform>(path).CanvasRect();
        const glm::vec2 min = canvas.CanvasToScreen(rect.min);
        return {min, canvas.CanvasToScreen(rect.Max()) - min};
    }

    enum class Seen { Fill, Disc, Other };
    friend void PrintTo(Seen seen, std::ostream* out) {
        *out << (seen == Seen::Fill ? "the fill" : seen == Seen::Disc ? "the disc" : "neither");
    }
    // What a sink's gauge shows `degrees` clockwise from its top, seen on the screen, halfway out
    // from its middle: its fill, the dim disc behind the fill, or something else.
    Seen GaugeAt(const engine::RgbaImage& image, const std::string& sink, float degrees);
    // Every sampled angle of the gauge short of `arc` shows the fill, every one past it the disc.
    void ExpectGauge(const engine::RgbaImage& image, const std::string& sink, float arc) {
        for (float degrees = 15.f; degrees < 360.f; degrees += 30.f) {
            if (std::abs(degrees - arc) > 10.f) {
                EXPECT_EQ(GaugeAt(image, sink, degrees), degrees < arc ? Seen::Fill : Seen::Disc)
                    << sink << " at " << degrees << " degrees of a ring filled " << arc << " degrees";
            }
        }
    }

    engine::GlProfile _profile = engine::GlProfile::Desktop;  // of the display of the next world
    std::unique_ptr<GameDisplay> _display;
    std::string _displayError;
};

GamePixels::Seen GamePixels::GaugeAt(const engine::RgbaImage& image, const std::string& sink, float degrees) {
    const std::string gauge = "Game/Sinks/" + sink + "/Closed/Gauge/";
    engine::SpriteRenderer& fill = Get<engine::SpriteRenderer>(gauge + "Fill");
    const float angle = glm::radians(degrees);
    const glm::vec4 local{0.25f * std::sin(angle), 0.25f * std::cos(angle), 0.f, 1.f};
    const glm::vec3 world = fill.GetNode().LocalToWorld() * local;
    const glm::vec3 screen = engine::Camera::Main()->WorldToScreenPoint(world);
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(screen.y);
    if (screen.z <= 0.f || x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return Seen::Other;
    }
    const std::uint8_t* pixel = image.PixelFromBottom(x, y);
    if (SameHue(pixel, fill.GetMaterial().MainColor())) {
        return Seen::Fill;
    }
    return SameHue(pixel, Get<engine::SpriteRenderer>(gauge + "Back").GetMaterial().MainColor())
               ? Seen::Disc
               : Seen::Other;
}

TEST_F(GamePixels, TheVampireIsSeenNearTheMiddleOfTheScreenWhereverItWalks) {
    ASSERT_FALSE(VampireModels().empty()) << "the vampire has nothing to draw";
    for (const char* when : {"at the start", "after a walk north-east"}) {
        SCOPED_TRACE(when);
        const Blob seen = VampireDrawn().blob;
        EXPECT_GT(seen.count, 400) << "too few pixels of the vampire";
        EXPECT_NEAR(seen.x, _screen.x / 2.f, _screen.x * 0.15f);
        EXPECT_NEAR(seen.y, _screen.y / 2.f, _screen.y * 0.15f);
        Walk(100, 100, 1.0);
        Seconds(1.0);  // the camera catches up
    }
}

// The vampire's cape and collar take the colours of its character level: a save at level 2 starts in
// skin 2's trim, and none of skin 1's is left on the vampire.
TEST_F(GamePixels, TheVampireWearsTheColourOfItsCharacterLevel) {
    const engine::Color first = PaletteColour("Skin1Trim");
    const engine::Color second = PaletteColour("Skin2Trim");
    const Drawn firstLevel = VampireDrawn();
    const int firstSeen = firstLevel.Count(first);
    EXPECT_GT(firstSeen, 60) << "a new vampire wears skin 1";
    EXPECT_EQ(firstLevel.Count(second), 0);

    _world->Service<engine::di::Injector>()
        .ProjectContainer()
        .Resolve<Utils::ISaveSystem>("the pixel test")
        .SetValue("current_level_index", 2, Utils::SaveMode::Force);
    WaitForSaves();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const Drawn secondLevel = VampireDrawn();
    EXPECT_GT(secondLevel.Count(second), 60) << "the vampire of level 2 wears skin 2";
    EXPECT_LT(secondLevel.Count(first), firstSeen / 20) << "skin 1 still shows";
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
    Seconds(1.0);  // the counter pops as the game screen shows; let it settle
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

TEST_F(GamePixels, ASinksRingIsFilledClockwiseFromTheTopByItsDeliveredShare) {
    Walk(0, 150, 1.3);  // north, through the pile
    Walk(150, 0, 0.8);  // east into the crypt gate, which opens on three and reveals the blood well
    Seconds(1.0);
    ASSERT_EQ(Sink("BloodWell").CurrentState(), UnlockableState::Locked);
    // West until just inside the blood well's trigger, then back out, so that part of its price is paid.
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(390, 600) + "\n1.45 move 0 " + At(690, 600) +
             "\n2.2 up 0 " + At(690, 600),
         "in and out");
    Seconds(2.5);
    Walk(-150, 0, 0.3);  // a few steps back towards the well, short of its trigger, to see it well
    Seconds(1.0);
    const int delivered = Sink("BloodWell").CollectedResources();
    ASSERT_GT(delivered, 0);
    ASSERT_LT(delivered, 6);

    ExpectGauge(Frame(), "BloodWell", 360.f * static_cast<float>(delivered) / 6.f);
}

// Every run on the same seed, so that the two profiles are given the same game to draw.
class GameOnBothProfiles : public GamePixels {
protected:
    void OnWorldMade(engine::World& world) override {
        engine::Random::Seed(kSeed);
        GamePixels::OnWorldMade(world);
    }
    static constexpr std::uint64_t kSeed = 11;
};

// How far two pictures of one size are apart: the share of pixels where a channel differs by more
// than a rounding or a filtering step would make it, and the mean difference over every channel.
struct Apart {
    double shareDiffering = 0.0;
    double meanDifference = 0.0;
};

Apart Compare(const engine::RgbaImage& a, const engine::RgbaImage& b) {
    constexpr int kStep = 24;
    long differing = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(a.rgba[i + c] - b.rgba[i + c]);
            worst = std::max(worst, d);
            sum += d;
        }
        differing += worst > kStep;
    }
    const double pixels = static_cast<double>(a.rgba.size() / 4);
    return {static_cast<double>(differing) / pixels, sum / (pixels * 3.0)};
}

// How many colours a picture shows: a lit, shaded, fogged scene has hundreds, a bare clear one.
std::size_t Colours(const engine::RgbaImage& image) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        colours.insert(static_cast<std::uint32_t>(image.rgba[i]) << 16 | image.rgba[i + 1] << 8 |
                       image.rgba[i + 2]);
    }
    return colours.size();
}

// The phone draws through OpenGL ES 3.0 with the same shaders in their ES dialect: the game walked to
// the same spot looks the same there as on the desktop's GL, to within what two drivers may round
// differently.
TEST_F(GameOnBothProfiles, TheGameDrawnThroughOpenGlEsLooksAsOnDesktopGl) {
    std::map<engine::GlProfile, engine::RgbaImage> seen;
    for (const engine::GlProfile profile : {engine::GlProfile::Desktop, engine::GlProfile::Gles}) {
        if (profile != _profile) {
            _profile = profile;
            ASSERT_NO_FATAL_FAILURE(StartGame());
            ASSERT_TRUE(_display) << _displayError;
        }
        Walk(100, 100, 0.5);  // the vampire walks, the camera follows: shadows, fog and the UI all move
        seen[profile] = Frame();
        EXPECT_GT(Colours(seen[profile]), 200) << "hardly anything drawn, on " << _display->GlVersion();
    }
    ASSERT_NE(_display->GlVersion().find("OpenGL ES"), std::string::npos) << _display->GlVersion();
    const engine::RgbaImage& desktop = seen[engine::GlProfile::Desktop];
    const engine::RgbaImage& gles = seen[engine::GlProfile::Gles];
    ASSERT_EQ(desktop.width, gles.width);
    ASSERT_EQ(desktop.height, gles.height);
    const Apart apart = Compare(desktop, gles);
    EXPECT_LT(apart.shareDiffering, 0.005);
    EXPECT_LT(apart.meanDifference, 1.0);
}

}  // namespace
}  // namespace scenario_test
