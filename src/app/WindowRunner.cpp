/*
 * Paces frames on a steady clock: sleeps until the last frame's start plus 1/fps, then returns the
 * measured time.
 */
#include "app/WindowRunner.h"

#include <thread>

double WindowRunner::NextFrameSeconds() {
    const auto budget = std::chrono::duration<double>(1.0 / Options().fps);
    _display.BeforeFrame();
    if (!_started) {
        // No earlier frame to measure from, so the nominal length is returned: 0.02 s at 50 fps.
        _started = true;
        _last = Clock::now();
        return budget.count();
    }
    const auto due = _last + std::chrono::duration_cast<Clock::duration>(budget);
    if (Clock::now() < due) {
        std::this_thread::sleep_until(due);
    }
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - _last).count();
    _last = now;
    return seconds;
}
