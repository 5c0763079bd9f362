#pragma once

// Told of every frame a runner runs, and of the end of the run before the world quits. Frames count
// from 1.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // `last`: the frame or time limit ends the run after this frame (a stop request may end it sooner).
    virtual void BeforeFrame(long long frame, bool last) = 0;
    virtual void AfterFrame(long long frame) = 0;
    virtual void RunEnded(long long frames) = 0;  // the world is still as its last frame left it
};
