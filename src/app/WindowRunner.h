#pragma once

#include <chrono>

#include "app/GameDisplay.h"
#include "app/Runner.h"

// Runs the game in its window on the wall clock: each frame is as long as the last one really took,
// and the loop waits out what is left of 1/fps when the display does not.
class WindowRunner : public Runner {
public:
    WindowRunner(const RunOptions& options, GameDisplay& display) : Runner(options), _display(display) {}

protected:
    double NextFrameSeconds() override;

private:
    using Clock = std::chrono::steady_clock;

    GameDisplay& _display;
    Clock::time_point _last{};
    bool _started = false;
};
