#pragma once

namespace engine {

// The game's clock, read through static calls as game code expects. The values belong to the running
// `World`, which advances them once per frame; a headless world advances them by exact steps, a
// windowed one by the wall clock. Inside a fixed step, `DeltaTime` is the fixed step.
class Time {
public:
    // ---- Reading ---------------------------------------------------------------
    static float DeltaTime();              // scaled seconds of this frame (the fixed step inside one)
    static float UnscaledDeltaTime();      // real seconds of this frame
    static float FixedDeltaTime();         // seconds of one physics step (0.02)
    static double TimeSinceStart();        // scaled seconds since the world started
    static double RealTimeSinceStartup();  // unscaled seconds since the world started
    static double TimeSinceLevelLoad();    // scaled seconds since the last single scene load
    static float TimeScale();              // 1 = normal speed, 0 = paused
    static int TargetFrameRate();          // frames per second the loop aims for
    static long FrameCount();              // frames run so far
    static bool InFixedStep();             // true while fixed steps run

    // ---- Writing ---------------------------------------------------------------
    static void SetTimeScale(float scale);    // [Limit: >= 0]
    static void SetTargetFrameRate(int fps);  // [Limit: > 0]
};

// A moment on the clock is due once the clock is within this many seconds of it. Delays are float
// seconds summed frame by frame, so without it a 0.1 s wait at 50 fps would land a frame late.
inline constexpr double kClockSlack = 1e-6;

// The values behind `Time`. One per world; the world installs its own while it exists.
struct TimeState {
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    double realTime = 0.0;
    double levelLoadTime = 0.0;
    float timeScale = 1.f;
    int targetFrameRate = 60;
    long frameCount = 0;
    bool inFixedStep = false;

    static TimeState* current;
};

}  // namespace engine
