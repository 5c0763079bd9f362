#include "app/FrameCapture.h"

#include <stb/stb_image.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameDisplay.h"
#include "app/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Device.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"
#include "framework/services/GameStartup.h"

namespace {

namespace fs = std::filesystem;

// A new player's first seconds on the display's own 540 x 960: tap to play, walk north through the
// blood pile (items fly onto the back, the counter counts), then open the debug panel and close it again
// just before the end: its window fades and settles over frames of its own. It is closed in the last
// frame because its frame meter shows the real clock, which no two runs share.
constexpr const char* kFirstSeconds = R"(screen 540 960
2.5 down 0 270 230
2.55 up 0 270 230
3 down 0 270 400
3.1 move 0 270 480
4.8 up 0 270 480
5.3 key F1
5.8 key F1
)";

// A window's runner on an exact clock: the display shows and pumps before every frame.
class SteppedWindowRunner final : public HeadlessRunner {
public:
    SteppedWindowRunner(const RunOptions& options, GameDisplay& display)
        : HeadlessRunner(options), _display(display) {}

protected:
    double NextFrameSeconds() override {
        _display.BeforeFrame();
        return HeadlessRunner::NextFrameSeconds();
    }

private:
    GameDisplay& _display;
};

// Keeps the frames a window shows at the frame numbers asked for.
class FrameGrabber final : public FrameObserver {
public:
    FrameGrabber(engine::Renderer& renderer, std::map<long long, engine::RgbaImage>& frames)
        : _renderer(renderer), _frames(frames) {}
    void BeforeFrame(long long, bool) override {}
    void AfterFrame(long long frame) override {
        if (_frames.contains(frame)) {
            _frames[frame] = _renderer.ReadPixels();
        }
    }
    void RunEnded(long long) override {}

private:
    engine::Renderer& _renderer;
    std::map<long long, engine::RgbaImage>& _frames;
};

// Hands every frame on to `capture` and notes the frames it had the renderer draw.
class DrawnFrames final : public FrameObserver {
public:
    DrawnFrames(FrameObserver& capture, const engine::Renderer& renderer, std::vector<long long>& drawn)
        : _capture(capture), _renderer(renderer), _drawn(drawn) {}
    void BeforeFrame(long long frame, bool last) override {
        _capture.BeforeFrame(frame, last);
        if (_renderer.IsDrawing()) {
            _drawn.push_back(frame);
        }
    }
    void AfterFrame(long long frame) override { _capture.AfterFrame(frame); }
    void RunEnded(long long frames) override { _capture.RunEnded(frames); }

private:
    FrameObserver& _capture;
    const engine::Renderer& _renderer;
    std::vector<long long>& _drawn;
};

engine::RgbaImage ReadPng(const fs::path& file) {
    engine::RgbaImage image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

// Of the top `rows` rows only, when given.
int DifferingPixels(const engine::RgbaImage& a, const engine::RgbaImage& b, int rows = -1) {
    if (a.width != b.width || a.height != b.height) {
        return -1;
    }
    const std::size_t end = rows < 0 ? a.rgba.size() : static_cast<std::size_t>(rows) * a.width * 4;
    int differing = 0;
    for (std::size_t i = 0; i + 3 < end; i += 4) {
        differing +=
            a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    }
    return differing;
}

// The shipped game played twice on the same seed and touches, on offscreen displays: once drawn every
// frame as a window draws it, once with the pictures of `--screenshot` and `--screenshot-every` only.
class CapturedFrames : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-capture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        _options.headless = true;
        _options.seconds = 6.0;
        _options.seed = 5;
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Runs the game; `capturing`, through a FrameCapture writing into `_dir`, else drawing every
    // frame and keeping the frames named in `frames`. The last frame drawn, as read back.
    engine::RgbaImage Play(const std::string& name, bool capturing,
                           std::map<long long, engine::RgbaImage>* frames) {
        if (!engine::Device::OpenDataDirectory(_dir / name).Ok()) {
            ADD_FAILURE() << "no data directory";
            return {};
        }
        std::unique_ptr<GameDisplay> display;
        std::optional<engine::World> world;
        world.emplace(Runner::WorldConfigFor(_options));
        std::string error;
        display = GameDisplay::Open(*world, true, error);
        if (!display) {
            _noDisplay = error;
            return {};
        }
        engine::Random::Seed(*_options.seed);
        world->Service<engine::ScriptedInput>().Play(engine::ParseInputScript(kFirstSeconds));
        Ostravine::Lite::Bootstrap::GameStartup::Begin(*world);
        engine::Renderer& renderer = world->Service<engine::Renderer>();
        std::optional<FrameCapture> ownCapture;
        std::optional<FrameGrabber> grabber;
        std::optional<DrawnFrames> noter;
        FrameObserver* observer = nullptr;
        if (capturing) {
            observer = &noter.emplace(ownCapture.emplace(renderer, _options, false), renderer, _drawn);
        } else if (frames) {
            observer = &grabber.emplace(renderer, *frames);
        }
        SteppedWindowRunner runner(_options, *display);
        runner.Run(*world, {}, observer);
        _failed = ownCapture && ownCapture->Failed();
        engine::RgbaImage last = renderer.ReadPixels();
        world.reset();  // before the display: its renderer frees GL objects of the display's context
        return last;
    }

    fs::path _dir;
    RunOptions _options;
    std::string _noDisplay;
    bool _failed = false;
    std::vector<long long> _drawn;  // the frames a capturing run drew
};

TEST_F(CapturedFrames, AreThePicturesAWindowShowsAtThoseFrames) {
    // At 2.75 s, and at 5.5 s with the panel open.
    std::map<long long, engine::RgbaImage> shown{{165, {}}, {330, {}}};
    const engine::RgbaImage windowLast = Play("window", false, &shown);
    if (!_noDisplay.empty()) {
        GTEST_SKIP() << "no offscreen display here: " << _noDisplay;
    }

    _options.screenshot = (_dir / "last.png").string();
    _options.screenshotEvery = 165;
    _options.screenshotDir = (_dir / "series").string();
    ASSERT_EQ(FrameCapture::PrepareTargets(_options), "");
    Play("captured", true, nullptr);
    EXPECT_FALSE(_failed);
    EXPECT_EQ(_drawn, (std::vector<long long>{165, 330, 360})) << "only the frames kept are drawn";

    EXPECT_EQ(DifferingPixels(ReadPng(_dir / "last.png"), windowLast), 0) << "the last frame";
    const auto series = [this](long long frame) {
        return ReadPng(_dir / "series" / FrameCapture::SeriesFileName(frame));
    };
    ASSERT_GT(shown[165].width, 0);
    EXPECT_EQ(DifferingPixels(series(165), shown[165]), 0) << "frame 165";
    // The open panel's title bar: the meter's figures below it are the real clock's.
    constexpr int kTitleBarRows = 16;
    EXPECT_EQ(DifferingPixels(series(330), shown[330], kTitleBarRows), 0) << "the panel at frame 330";
    EXPECT_GT(DifferingPixels(shown[165], shown[330], kTitleBarRows), 1000) << "no panel seen at frame 330";
    EXPECT_GT(DifferingPixels(shown[165], windowLast), 1000) << "the run shows nothing happening";
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir / "series"), fs::directory_iterator()), 2);
}

}  // namespace
