#include "app/Runner.h"

#include <algorithm>
#include <cmath>

namespace {

// Summing thousands of 1/fps steps drifts by far less than this; without the slack a run of S seconds
// could end one frame late.
constexpr double kRelativeTimeSlack = 1e-9;

}  // namespace

engine::WorldConfig Runner::WorldConfigFor(const RunOptions& options) {
    engine::WorldConfig config;
    const float frameSeconds = 1.f / static_cast<float>(options.fps);
    config.targetFrameRate = options.fps;
    config.maximumDeltaTime = std::max(config.maximumDeltaTime, frameSeconds);
    const int stepsPerFrame = static_cast<int>(std::ceil(frameSeconds / config.fixedDeltaTime));
    config.maxFixedStepsPerFrame = std::max(config.maxFixedStepsPerFrame, stepsPerFrame);
    return config;
}

void Runner::Run(engine::World& world, const std::function<bool()>& stopRequested) {
    _frames = 0;
    _seconds = 0.0;
    while (!LimitReached() && !world.IsQuitRequested() && !(stopRequested && stopRequested())) {
        const double frameSeconds = NextFrameSeconds();
        world.Frame(static_cast<float>(frameSeconds));
        ++_frames;
        _seconds += frameSeconds;
    }
    world.Quit();
}

bool Runner::LimitReached() const {
    if (_options.frames) {
        return _frames >= *_options.frames;
    }
    if (_options.seconds) {
        return _seconds >= *_options.seconds * (1.0 - kRelativeTimeSlack);
    }
    return false;
}
