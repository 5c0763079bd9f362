#pragma once

#include <functional>

#include "app/FrameObserver.h"
#include "app/RunOptions.h"
#include "engine/core/World.h"

// Drives a world's frame loop until the frame or time limit of the options, a stop request or the
// world's own quit request, then quits the world so that its quit hooks run. How long each frame is
// belongs to the kind of runner: exact steps without a window, the wall clock with one.
class Runner {
public:
    explicit Runner(const RunOptions& options) : _options(options) {}
    virtual ~Runner() = default;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The frame loop settings for these options: a frame of 1/fps seconds is never cut short, even at
    // a low frame rate, so that every frame the runner counts is a whole frame of game clock.
    static engine::WorldConfig WorldConfigFor(const RunOptions& options);

    // ---- Running -------------------------------------------------------------------
    // `observer`, when given, is told of every frame and of the end, before the world quits.
    void Run(engine::World& world, const std::function<bool()>& stopRequested = {},
             FrameObserver* observer = nullptr);
    long long FramesRun() const { return _frames; }  // frames of the last `Run`
    double SecondsRun() const { return _seconds; }   // clock seconds of the last `Run`

protected:
    virtual double NextFrameSeconds() = 0;  // the length of the frame about to run, in seconds
    const RunOptions& Options() const { return _options; }

private:
    bool LimitReached() const { return LimitReachedAfter(_frames, _seconds); }
    bool LimitReachedAfter(long long frames, double seconds) const;

    RunOptions _options;
    long long _frames = 0;
    double _seconds = 0.0;
};
