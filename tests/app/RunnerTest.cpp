/*
 * Runs a headless world with a single probe component until a frame limit, a time limit, a stop
 * callback or the world itself ends the run. The runner's counters are then compared with the
 * engine clock and with what the probe counted. HeadlessRun builds the world and the runner from
 * the same options, so a test sets its options before creating it. A separate test covers the
 * signal handlers, which must be in place for the lifetime of one object and put back afterwards.
 */
#include "app/HeadlessRunner.h"

#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "app/StopSignals.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

// Counts what the frame loop did to it; asks the world to quit after `quitAfterUpdates` updates.
class Probe : public engine::LogicComponent {
public:
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
        if (++updates == quitAfterUpdates) {
            GetWorld().RequestQuit();
        }
    }
    void OnApplicationQuit() override { ++quits; }

    int fixedSteps = 0;
    int updates = 0;
    int quits = 0;
    // The count is raised before it is compared, so it starts at 1 and -1 leaves the run to its
    // other limits.
    int quitAfterUpdates = -1;
};

// A headless run of a world holding one probe.
struct HeadlessRun {
    explicit HeadlessRun(const RunOptions& options)
        : world(Runner::WorldConfigFor(options)),
          probe(world.CreateScene("runner test").CreateNode("probe").AddComponent<Probe>()),
          runner(options) {}

    // Members are built in declaration order: the probe is created inside the world, so the world
    // must stay above it.
    engine::World world;
    Probe& probe;
    HeadlessRunner runner;
};

RunOptions Headless(int fps) {
    RunOptions options;
    options.headless = true;
    options.fps = fps;
    return options;
}

TEST(HeadlessRunnerTest, FrameLimitRunsExactlyThatManyFramesThenQuits) {
    RunOptions options = Headless(60);
    options.frames = 5;
    HeadlessRun run(options);

    run.runner.Run(run.world);

    EXPECT_EQ(run.runner.FramesRun(), 5);
    EXPECT_EQ(engine::Time::FrameCount(), 5);
    EXPECT_EQ(run.probe.updates, 5);
    EXPECT_EQ(run.probe.quits, 1);
    // The clock moves by the frame length, not by wall time: 5 frames of 1/60 s make 0.0833 s.
    EXPECT_NEAR(engine::Time::RealTimeSinceStartup(), 5.0 / 60.0, 1e-6);
}

TEST(HeadlessRunnerTest, SecondsLimitRunsWholeFramesOfOneOverFps) {
    struct Case {
        double seconds;
        int fps;
        long long frames;
    };
    // A part of a frame counts as a whole one: 0.01 s at 60 fps is 0.6 of a frame and gives 1, and
    // 2.5 s at 1 fps gives 3. Whole products must not gain a frame, so 10 s at 60 fps stays 600.
    for (const Case& c : std::vector<Case>{
             {1.0, 60, 60}, {10.0, 60, 600}, {0.01, 60, 1}, {2.5, 1, 3}, {1.0, 7, 7}, {0.5, 1000, 500}}) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.fps << " fps");
        RunOptions options = Headless(c.fps);
        options.seconds = c.seconds;
        HeadlessRun run(options);

        run.runner.Run(run.world);

        EXPECT_EQ(run.runner.FramesRun(), c.frames);
        EXPECT_NEAR(run.runner.SecondsRun(), static_cast<double>(c.frames) / c.fps, 1e-9);
        EXPECT_EQ(run.probe.quits, 1);
    }
}

// At 1 fps a frame is a whole second: the clock must not clamp it nor drop physics steps from it.
TEST(HeadlessRunnerTest, LowFrameRateFramesAreNotCutShort) {
    RunOptions options = Headless(1);
    options.frames = 3;
    HeadlessRun run(options);

    run.runner.Run(run.world);

    EXPECT_NEAR(engine::Time::RealTimeSinceStartup(), 3.0, 1e-4);
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 3.0, 1e-4);
    // 150 steps in 3 s are 50 a second, a fixed step of 0.02 s.
    EXPECT_EQ(run.probe.fixedSteps, 150);
}

TEST(HeadlessRunnerTest, StopRequestEndsAnUnlimitedRunAndQuitHooksRun) {
    HeadlessRun run(Headless(60));
    int asked = 0;

    // The fourth call is the first to return true, which leaves three frames run: the callback is
    // asked ahead of a frame, not after it.
    run.runner.Run(run.world, [&asked] { return ++asked > 3; });

    EXPECT_EQ(run.runner.FramesRun(), 3);
    EXPECT_EQ(run.probe.quits, 1);
}

TEST(HeadlessRunnerTest, WorldQuitRequestEndsTheRun) {
    RunOptions options = Headless(60);
    options.frames = 100;
    HeadlessRun run(options);
    run.probe.quitAfterUpdates = 2;

    run.runner.Run(run.world);

    EXPECT_EQ(run.runner.FramesRun(), 2);
    EXPECT_EQ(run.probe.quits, 1);
}

void (*CurrentHandler(int signal))(int) {
    struct sigaction action {};
    // With a null new action, sigaction changes nothing and just reports the handler now in place.
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST(StopSignalsTest, InterruptAndTerminateAreCaughtWhileItLives) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const auto before = CurrentHandler(signal);
        {
            StopSignals signals;
            EXPECT_FALSE(signals.Received());
            // raise returns after the handler has run, so the flag can be read at once. Under the
            // default action either signal would end the test process.
            std::raise(signal);
            EXPECT_TRUE(signals.Received());
        }
        EXPECT_EQ(CurrentHandler(signal), before);
    }
}

}  // namespace
