/*
 * Forwards static clock calls to whichever TimeState is installed. With none installed, reads and
 * writes land on a fallback state, and settings written there do not carry over into a world
 * created later.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
TimeState g_detached;  // read when no world is running, so static calls never dereference null

TimeState& Now() {
    return TimeState::current ? *TimeState::current : g_detached;
}
}  // namespace

TimeState* TimeState::current = nullptr;

float Time::DeltaTime() {
    return Now().inFixedStep ? Now().fixedDeltaTime : Now().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Now().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return Now().fixedDeltaTime;
}
double Time::TimeSinceStart() {
    return Now().time;
}
double Time::RealTimeSinceStartup() {
    return Now().realTime;
}
double Time::TimeSinceLevelLoad() {
    return Now().time - Now().levelLoadTime;
}
float Time::TimeScale() {
    return Now().timeScale;
}
int Time::TargetFrameRate() {
    return Now().targetFrameRate;
}
long Time::FrameCount() {
    return Now().frameCount;
}
bool Time::InFixedStep() {
    return Now().inFixedStep;
}

void Time::SetTimeScale(float scale) {
    // Negative scales become 0, which stops scaled time while unscaled time runs on. A NaN also
    // becomes 0, because std::max returns its first argument when the comparison is false.
    Now().timeScale = std::max(0.f, scale);
}
void Time::SetTargetFrameRate(int fps) {
    Now().targetFrameRate = std::max(1, fps);
}

}  // namespace engine
