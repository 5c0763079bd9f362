#pragma once

#include "app/Runner.h"

// Runs the game without a window as fast as it can, every frame exactly 1/fps seconds of virtual
// clock long, so that the same seed and the same input always give the same run.
class HeadlessRunner : public Runner {
public:
    using Runner::Runner;

protected:
    double NextFrameSeconds() override { return 1.0 / Options().fps; }
};
