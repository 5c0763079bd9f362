/*
 * Steps the world one frame at a time, adding up frames and seconds and testing them against the
 * limits before each step. The subclass supplies each frame's length through `NextFrameSeconds`.
 */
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
    // Both limits are only ever raised, so roomier defaults stay.
    config.maximumDeltaTime = std::max(config.maximumDeltaTime, frameSeconds);
    // Rounded up so a partial step has room: a frame of 0.1 s with fixed steps of 0.03 s would
    // need 4.
    const int stepsPerFrame = static_cast<int>(std::ceil(frameSeconds / config.fixedDeltaTime));
    config.maxFixedStepsPerFrame = std::max(config.maxFixedStepsPerFrame, stepsPerFrame);
    return config;
}

void Runner::Run(engine::World& world, const std::function<bool()>& stopRequested, FrameObserver* observer) {
    _frames = 0;
    _seconds = 0.0;
    while (!LimitReached() && !world.IsQuitRequested() && !(stopRequested && stopRequested())) {
        const double frameSeconds = NextFrameSeconds();
        if (observer) {
            // The second argument says whether the coming frame reaches the limit; an end by quit
            // or stop request cannot be foreseen here.
            observer->BeforeFrame(_frames + 1, LimitReachedAfter(_frames + 1, _seconds + frameSeconds));
        }
        world.Frame(static_cast<float>(frameSeconds));
        ++_frames;
        _seconds += frameSeconds;
        if (observer) {
            observer->AfterFrame(_frames);
        }
    }
    if (observer) {
        observer->RunEnded(_frames);
    }
    world.Quit();
}

// A frame limit wins when both are set; with neither, only a quit or stop request ends the run.
bool Runner::LimitReachedAfter(long long frames, double seconds) const {
    if (_options.frames) {
        return frames >= *_options.frames;
    }
    if (_options.seconds) {
        return seconds >= *_options.seconds * (1.0 - kRelativeTimeSlack);
    }
    return false;
}
