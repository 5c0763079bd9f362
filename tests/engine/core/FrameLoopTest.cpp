/*
 * Drives a TestWorld frame by frame and checks which component callbacks run, in what order and
 * how often. Recorder components write "id:callback" lines into a journal, and small counting
 * components cover the fixed step, failures and destruction. A test builds nodes, may arm a hook
 * that acts from inside a frame, calls Step and compares the result. Creation and activation can
 * happen outside a step, whereas start, fixed, update and post come from stepping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using engine::LogicComponent;
using engine::Node;
using engine::testing::TestWorld;

namespace {

using Journal = std::vector<std::string>;

// Records every callback it gets; `onUpdate` lets a test act from inside a frame.
struct Recorder : LogicComponent {
    // Keeps a pointer to the journal, which must outlive the component because deactivation and
    // destruction write to it as well, even during world teardown.
    Recorder(Journal& journal, std::string id) : journal(&journal), id(std::move(id)) {}
    Journal* journal;
    std::string id;
    std::function<void()> onUpdate;
    std::function<void()> onStart;

    void Note(const std::string& what) { journal->push_back(id + ":" + what); }
    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void Start() override {
        Note("start");
        if (onStart) {
            onStart();
        }
    }
    void FixedUpdate() override { Note("fixed"); }
    void Update() override {
        Note("update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void PostUpdate() override { Note("post"); }
    void OnDestroy() override { Note("destroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }
};

// A lower kExecutionOrder runs earlier. Recorder declares none and is expected between Early at
// -10 and Late at 10.
struct Early : Recorder {
    using Recorder::Recorder;
    static constexpr int kExecutionOrder = -10;
};

struct Late : Recorder {
    using Recorder::Recorder;
    static constexpr int kExecutionOrder = 10;
};

struct UpdateOnly : LogicComponent {
    int updates = 0;
    void Update() override { ++updates; }
};

struct FixedCounter : LogicComponent {
    int steps = 0;
    float seenDelta = 0.f;
    void FixedUpdate() override {
        ++steps;
        // Reads the delta inside the fixed phase, where it has to be the fixed step and not the
        // frame length.
        seenDelta = engine::Time::DeltaTime();
    }
};

struct Thrower : LogicComponent {
    void Update() override { throw std::runtime_error("broken on purpose"); }
};

// Returns the new component so that a test can arm its hooks. The type defaults to Recorder, and
// the Early and Late variants are chosen explicitly.
template <class T = Recorder>
T& AddRecorder(Node& node, Journal& journal, std::string id) {
    return node.AddComponent<T>(journal, std::move(id));
}

}  // namespace

TEST(FrameLoop, CallbacksRunInTheEngineOrder) {
    Journal journal;
    // A frame of 0.02 seconds is exactly one fixed step, so "fixed" appears once per frame.
    TestWorld world({}, 0.02f);
    AddRecorder(world.CreateNode("n"), journal, "a");
    world.Step(2);
    EXPECT_EQ(journal, (Journal{"a:create", "a:activate", "a:start", "a:fixed", "a:update", "a:post",
                                "a:fixed", "a:update", "a:post"}));
}

TEST(FrameLoop, ExecutionOrderSortsTypesInsideEachPhase) {
    Journal journal;
    TestWorld world;
    Node& node = world.CreateNode("n");
    AddRecorder<Late>(node, journal, "late");
    AddRecorder<Recorder>(node, journal, "plain");
    AddRecorder<Early>(node, journal, "early");
    world.Step();
    // Create and activate follow the order in which components were added, because they run on
    // adding. From start onwards each phase is sorted by execution order, so "early" leads
    // although it was added last.
    const Journal expected{
        "late:create",  "late:activate", "plain:create", "plain:activate", "early:create", "early:activate",
        "early:start",  "plain:start",   "late:start",   "early:fixed",    "plain:fixed",  "late:fixed",
        "early:update", "plain:update",  "late:update",  "early:post",     "plain:post",   "late:post"};
    EXPECT_EQ(journal, expected);
}

TEST(FrameLoop, ComponentAddedDuringAFrameStartsOnTheNextOne) {
    Journal journal;
    TestWorld world;
    Node& node = world.CreateNode("n");
    auto& spawner = AddRecorder(node, journal, "a");
    bool spawned = false;
    spawner.onUpdate = [&] {
        // The hook runs on every update, so without this flag each frame would add another "b".
        if (!spawned) {
            spawned = true;
            AddRecorder(node, journal, "b");
        }
    };
    world.Step();
    EXPECT_EQ(journal.back(), "a:post");
    // The new component is activated at once, within the running frame, but gets no update until
    // the next one, where its start comes before the fixed phase.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b:activate"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "b:update"), journal.end());
    journal.clear();
    world.Step();
    EXPECT_EQ(journal,
              (Journal{"b:start", "a:fixed", "b:fixed", "a:update", "b:update", "a:post", "b:post"}));
}

TEST(FrameLoop, DeactivationDuringAPhaseStopsLaterCallbacksAndStartWaitsForActivation) {
    Journal journal;
    TestWorld world;
    Node& first = world.CreateNode("first");
    Node& second = world.CreateNode("second");
    auto& a = AddRecorder(first, journal, "a");
    AddRecorder(second, journal, "b");
    // The first node's component updates before the second's, so the deactivation lands in time to
    // suppress b's update and post in that same frame.
    a.onUpdate = [&] { second.SetActive(false); };
    world.Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:deactivate"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:post"), 0);

    Node& sleeper = world.CreateNode("sleeper");
    // Deactivated before the component is added, so even its create callback has to wait for the
    // first activation.
    sleeper.SetActive(false);
    auto& c = AddRecorder(sleeper, journal, "c");
    world.Step(3);
    EXPECT_FALSE(c.HasStarted());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:create"), 0);
    sleeper.SetActive(true);
    world.Step();
    // Switching off and on again repeats activate but neither create nor start, which gives counts
    // of 2, 1 and 1.
    sleeper.SetActive(false);
    sleeper.SetActive(true);
    world.Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:create"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:start"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:activate"), 2);
}

TEST(FrameLoop, DisabledComponentGetsNoStepsButItsNodeStillCreatesIt) {
    Journal journal;
    TestWorld world;
    Node& node = world.CreateNode("n");
    // The node is inactive while the component is added, which leaves room to disable it before
    // anything runs. Activating the node then yields create alone; activate and start wait for
    // SetEnabled(true).
    node.SetActive(false);
    auto& a = AddRecorder(node, journal, "a");
    a.SetEnabled(false);
    node.SetActive(true);
    world.Step(2);
    EXPECT_EQ(journal, (Journal{"a:create"}));
    a.SetEnabled(true);
    world.Step();
    EXPECT_EQ(journal, (Journal{"a:create", "a:activate", "a:start", "a:fixed", "a:update", "a:post"}));
}

struct FixedStepCase {
    const char* name;
    float frameSeconds;
    int frames;
    int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedSteps, AccumulateWholeStepsAndCapLongFrames) {
    const FixedStepCase c = GetParam();
    engine::WorldConfig config;
    config.maxFixedStepsPerFrame = 4;
    // Longer than the longest frame in the table, 0.5 seconds, so the limit on steps per frame is
    // what takes effect and not the limit on the delta.
    config.maximumDeltaTime = 1.f;
    TestWorld world(config, c.frameSeconds);
    auto& counter = world.CreateNode("n").AddComponent<FixedCounter>();
    world.Step(c.frames);
    EXPECT_EQ(counter.steps, c.expectedSteps);
    EXPECT_FLOAT_EQ(counter.seenDelta, 0.02f);
}

// The first four cases cover about one second in total, which at 0.02 seconds a step makes 50. A
// 0.05 second frame runs 2 steps and carries 0.01 over, so the next one runs 3. In the capped case
// 0.5 seconds would need 25 steps but gets 4, and three frames give 12.
INSTANTIATE_TEST_SUITE_P(FrameLoop, FixedSteps,
                         ::testing::Values(FixedStepCase{"OneStepAFrame", 0.02f, 50, 50},
                                           FixedStepCase{"OneStepEveryOtherFrame", 0.01f, 100, 50},
                                           FixedStepCase{"SixtyFramesASecondStillStepFifty", 1.f / 60, 60,
                                                         50},
                                           FixedStepCase{"TwoAndAHalfStepsAFrame", 0.05f, 20, 50},
                                           FixedStepCase{"CappedAtFourAFrame", 0.5f, 3, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameLoop, ClockKeepsScaledUnscaledAndLevelTimes) {
    TestWorld world({}, 0.1f);
    world.Step(5);
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 0.5, 1e-6);
    engine::Time::SetTimeScale(0.5f);
    world.Step(2);
    // Five full frames give 0.5, and two at half scale add 0.05 each, making 0.6. The real time
    // ignores the scale and reaches 0.7.
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 0.6, 1e-6);
    EXPECT_NEAR(engine::Time::RealTimeSinceStartup(), 0.7, 1e-6);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.1f);
    world.GetWorld().MarkLevelLoaded();
    world.Step(2);
    // Counts scaled time from the mark, so two frames of 0.05 give 0.1. The frame count keeps
    // running across the mark: 5 + 2 + 2 = 9.
    EXPECT_NEAR(engine::Time::TimeSinceLevelLoad(), 0.1, 1e-6);
    EXPECT_EQ(engine::Time::FrameCount(), 9);
    engine::Time::SetTimeScale(0.f);
    world.Step();
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.f);
}

TEST(FrameLoop, AFailingComponentIsLoggedAndTheFrameGoesOn) {
    TestWorld world;
    Node& node = world.CreateNode("n");
    node.AddComponent<Thrower>();
    // Added after the thrower on the same node, so its two updates show that a failure stops
    // neither the rest of the frame nor the next one.
    auto& after = node.AddComponent<UpdateOnly>();
    engine::LogCapture capture;
    // Keeps the expected error off the console. It is switched back on after the steps so that
    // later tests still print theirs.
    engine::SetLogToStderr(false);
    world.Step(2);
    engine::SetLogToStderr(true);
    EXPECT_EQ(after.updates, 2);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Update on 'n' failed: broken on purpose"));
}

TEST(FrameLoop, DestroyDuringIterationIsSafe) {
    TestWorld world;
    std::vector<UpdateOnly*> victims;
    Node& killer = world.CreateNode("killer");
    Journal journal;
    auto& recorder = AddRecorder(killer, journal, "k");
    for (int i = 0; i < 10; ++i) {
        Node& victim = world.CreateNode("victim" + std::to_string(i));
        victims.push_back(&victim.AddComponent<UpdateOnly>());
    }
    recorder.onUpdate = [&] {
        // Indexing up to RootCount works because Destroy leaves the roots in place until the frame
        // ends; immediate removal would shift them and skip every second one. The killer is a root
        // too and destroys itself.
        for (std::size_t i = 0; i < world.GetScene().RootCount(); ++i) {
            world.GetWorld().Destroy(world.GetScene().RootAt(i));
        }
        // Created after the loop, so it is not among the marked roots and is the sole survivor.
        world.CreateNode("newcomer").AddComponent<UpdateOnly>();
    };
    world.Step();
    // Destruction waits for the end of the frame: the victims still ran this frame.
    EXPECT_EQ(world.GetScene().RootCount(), 1u);
    EXPECT_EQ(world.GetScene().RootAt(0).Name(), "newcomer");
    world.Step();
    // It was added during the first frame's update, so its first update falls in the second frame.
    EXPECT_EQ(world.GetScene().RootAt(0).GetComponent<UpdateOnly>()->updates, 1);
}

TEST(FrameLoop, ActivationHoldDefersCallbacksUntilTheTreeIsBuilt) {
    Journal journal;
    TestWorld world;
    Node* child = nullptr;
    {
        // While the hold is in scope no callbacks run. They are released when the block closes,
        // the parent's before the child's, once the whole tree exists.
        engine::World::ActivationHold hold(world.GetWorld());
        Node& root = world.CreateNode("root");
        auto& a = AddRecorder(root, journal, "a");
        child = &root.CreateChild("child");
        AddRecorder(*child, journal, "b");
        EXPECT_TRUE(journal.empty());
        a.onStart = [] {};
    }
    // No start lines appear, since the world has not been stepped.
    EXPECT_EQ(journal, (Journal{"a:create", "a:activate", "b:create", "b:activate"}));
}

TEST(FrameLoop, ApplicationHooksReachActiveComponentsAndQuitRunsOnce) {
    Journal journal;
    TestWorld world;
    AddRecorder(world.CreateNode("on"), journal, "on");
    Node& off = world.CreateNode("off");
    // Stays inactive throughout, so its component must receive neither pause, resume nor quit.
    off.SetActive(false);
    AddRecorder(off, journal, "off");
    world.Step();
    journal.clear();
    world.GetWorld().SetApplicationPaused(true);
    world.GetWorld().SetApplicationPaused(false);
    world.GetWorld().Quit();
    world.GetWorld().Quit();
    EXPECT_EQ(journal, (Journal{"on:pause", "on:resume", "on:quit"}));
    EXPECT_TRUE(world.GetWorld().IsQuitRequested());
}

TEST(FrameLoop, WorldTeardownDeactivatesAndDestroysEverything) {
    Journal journal;
    {
        TestWorld world;
        AddRecorder(world.CreateNode("a"), journal, "a");
        world.Step();
        journal.clear();
    }
    EXPECT_EQ(journal, (Journal{"a:deactivate", "a:destroy"}));
    EXPECT_EQ(engine::World::Current(), nullptr);
}
