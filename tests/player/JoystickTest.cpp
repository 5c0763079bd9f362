/*
 * Plays scripted touches into a small test world and checks what the joystick, the swipe detector,
 * the tap component and the drag control make of them. A script line gives a time in seconds, an
 * action, a finger and mostly a position in pixels, with y growing upwards. Stepping the world at
 * 50 frames a second brings the events to the InputSystem, which tells its listeners of a start, a
 * move or an end. TouchScene wires these parts together and records the notifications in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiPointerInput.h"
#include "player/DragControl.h"
#include "player/InputSystem.h"
#include "player/SwipeDetector.h"
#include "player/TapComponent.h"
#include "player/VirtualJoystick.h"

namespace {

// The scene's input system and one of each listener, wired as injection would.
struct TouchScene {
    // The world has to be declared first: the references below are set in order of declaration,
    // from nodes made in it.
    engine::testing::TestWorld test;
    InputSystem& input = test.CreateNode("Input").AddComponent<InputSystem>();
    engine::Node& listeners = test.CreateNode("Listeners");
    VirtualJoystick& joystick = listeners.AddComponent<VirtualJoystick>();
    SwipeDetector& swipe = listeners.AddComponent<SwipeDetector>();
    TapComponent& tap = listeners.AddComponent<TapComponent>();
    DragControl& drag = listeners.AddComponent<DragControl>();
    std::vector<std::string> heard;  // notifications in order: "start", "moved", "end"
    std::vector<engine::EventHandle> handles;

    TouchScene() {
        joystick.Construct(&input);
        swipe.Construct(&input);
        tap.Construct(&input);
        drag.Construct(&input);
        // The callbacks hold this, so a TouchScene has to stay where it was built for as long as
        // they are subscribed.
        handles = {
            input.OnTouchStartAction.Subscribe([this](const engine::Touch&) { heard.push_back("start"); }),
            input.OnTouchMovedAction.Subscribe([this](const engine::Touch&) { heard.push_back("moved"); }),
            input.OnTouchEndAction.Subscribe([this](const engine::Touch&) { heard.push_back("end"); })};
    }
    // The time has to reach past the script's last event, or the rest of the script is not seen.
    void Play(const std::string& script, double seconds) {
        test.PlayInput(script);
        test.StepSeconds(seconds);
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

struct JoystickCase {
    std::string name;
    std::string script;  // played from the scene's start for one second
    glm::vec2 offset;    // the joystick's direction afterwards
    bool touching;       // its IsTouching afterwards
    int ends;            // touch-end notifications heard
};

TEST(JoystickTest, DirectionFromTheOriginToTheFinger) {
    // The diagonal case moves by (3, 4), which is 5 long, hence (0.6, 0.8). Where the finger goes
    // from 500 to 800 and back to 700, measuring from its previous position would give (-1, 0),
    // while measuring from the origin still gives (1, 0). With two fingers down, obeying finger
    // 0's last move to (500, 900) would have given (0, 1).
    const std::vector<JoystickCase> cases = {
        {"a 2-pixel drag", "0 down 0 500 500\n0.1 move 0 502 500", {1, 0}, true, 0},
        {"a 300-pixel drag gives the same unit offset",
         "0 down 0 500 500\n0.1 move 0 800 500",
         {1, 0},
         true,
         0},
        {"a diagonal drag is of length 1", "0 down 0 500 500\n0.1 move 0 503 504", {0.6f, 0.8f}, true, 0},
        {"the origin stays where the finger went down",
         "0 down 0 500 500\n0.1 move 0 800 500\n0.2 move 0 700 500",
         {1, 0},
         true,
         0},
        {"a press that never moves leaves no direction", "0 down 0 500 500", {0, 0}, true, 0},
        {"a tap without moving ends at (0, 0)", "0 down 0 500 500\n0.1 up 0 500 500", {0, 0}, false, 1},
        {"a lift ends the drag", "0 down 0 500 500\n0.1 move 0 500 200\n0.2 up 0 500 200", {0, 0}, false, 1},
        {"with two fingers down the last direction is kept",
         "0 down 0 500 500\n0.1 move 0 600 500\n0.2 down 1 100 100\n0.3 move 0 500 900",
         {1, 0},
         true,
         0},
        {"a lone finger 1 steers nothing", "0 down 1 500 500\n0.1 move 1 900 500", {0, 0}, false, 0},
        {"a cancelled touch ends the drag",
         "0 down 0 500 500\n0.1 move 0 600 500\n0.2 cancel 0",
         {0, 0},
         false,
         1},
        {"finger 0 lifting while another rests ends the drag once",
         "0 down 0 500 500\n0.1 move 0 600 500\n0.2 down 1 100 100\n0.3 up 0 600 500",
         {0, 0},
         false,
         1},
        {"finger 0 gone for good ends the drag once, not every frame",
         "0 down 0 500 500\n0.1 move 0 600 500\n0.2 down 1 100 100\n0.3 up 0 600 500\n0.4 move 1 300 100",
         {0, 0},
         false,
         1},
    };
    for (const JoystickCase& c : cases) {
        SCOPED_TRACE(c.name);
        TouchScene scene;
        // One second is 50 frames. Where finger 0 lifts at 0.3 s about 35 frames follow, in which
        // an end repeated every frame would push the count well past 1.
        scene.Play(c.script, 1.0);
        EXPECT_NEAR(scene.joystick.Offset().x, c.offset.x, 1e-6f);
        EXPECT_NEAR(scene.joystick.Offset().y, c.offset.y, 1e-6f);
        EXPECT_EQ(scene.joystick.IsTouching(), c.touching);
        EXPECT_EQ(scene.Count("end"), c.ends);
    }
}

// A finger held through a level's reload is already down when the new scene's input system first
// sees it: its drag starts where it is first seen, resting or moving, so the joystick points along
// the finger's way and not from the screen's corner.
TEST(JoystickTest, AFingerAlreadyDownStartsItsDragWhereItIsFirstSeen) {
    // The system is switched on at 0.2 s, so the move at 0.21 s falls in the first frame it sees.
    // That drag then runs from y = 450 to 700, and the first one from 500 to 700; both point
    // straight up.
    const char* const cases[] = {
        "0 down 0 500 500\n0.3 move 0 500 700",                       // resting when seen
        "0 down 0 500 500\n0.21 move 0 500 450\n0.3 move 0 500 700",  // moving when seen
    };
    for (const char* script : cases) {
        SCOPED_TRACE(script);
        TouchScene scene;
        // While disabled the system misses the press, which leaves a finger that is down without a
        // start having been told.
        scene.input.SetEnabled(false);
        scene.test.PlayInput(script);
        scene.test.StepSeconds(0.2);
        // If anything had been heard by now, the finger would not be new to the system and the
        // checks below would prove nothing.
        ASSERT_TRUE(scene.heard.empty());
        scene.input.SetEnabled(true);
        scene.test.StepSeconds(0.3);
        EXPECT_TRUE(scene.joystick.IsTouching());
        EXPECT_NEAR(scene.joystick.Offset().x, 0.f, 1e-6f);
        // Measured from the screen's corner, the finger at (500, 700) would give about (0.58,
        // 0.81) instead.
        EXPECT_NEAR(scene.joystick.Offset().y, 1.f, 1e-6f);
        EXPECT_EQ(scene.heard, (std::vector<std::string>{"start", "moved"}));
    }
}

TEST(JoystickTest, AFingerThatWentDownOnTheUiNeverSteers) {
    TouchScene scene;
    engine::World& world = scene.test.GetWorld();
    world.Service<engine::UiPointerInput>();
    engine::Node& canvas = scene.test.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    engine::testing::UiFixture::AddBox(canvas, "Button", {0.f, 0.f}, {300.f, 100.f});  // 270, 480 on screen

    // A screen of 540 by 960 puts the canvas's middle, and so the button, at (270, 480), where
    // this finger goes down.
    scene.Play("screen 540 960\n0 down 0 270 480\n0.1 move 0 400 480\n0.2 up 0 400 480", 0.3);
    EXPECT_TRUE(scene.heard.empty());
    EXPECT_EQ(scene.joystick.Offset(), glm::vec2(0, 0));

    // The other way round: the press at (400, 300) is below the button, and only the drag reaches
    // it. What counts is where the finger went down, not where it goes later.
    scene.Play("screen 540 960\n0 down 0 400 300\n0.1 move 0 270 480\n0.2 up 0 270 480", 0.3);
    EXPECT_EQ(scene.heard, (std::vector<std::string>{"start", "moved", "end"}))
        << "a drag from the world may cross widgets";
}

// The last two scripts leave finger 1 resting, so the end has to come from finger 0 going and not
// from the screen being empty.
TEST(JoystickTest, ALostFingerZeroEndsTheDragInTheFrameItIsLost) {
    // 50 fps: the event at 0.2 s is seen in frame 10.
    const char* const cases[] = {
        "0 down 0 500 500\n0.1 move 0 600 500\n0.2 cancel 0",
        "0 down 0 500 500\n0.1 move 0 600 500\n0.15 down 1 100 100\n0.2 cancel 0",
        "0 down 0 500 500\n0.1 move 0 600 500\n0.15 down 1 100 100\n0.2 up 0 600 500",
    };
    for (const char* script : cases) {
        SCOPED_TRACE(script);
        TouchScene scene;
        scene.test.PlayInput(script);
        // Nine frames are 0.18 s: the move at 0.1 s has been seen and the loss at 0.2 s has not,
        // so the drag must still hold. The single step after it brings the loss.
        scene.test.Step(9);
        EXPECT_EQ(scene.joystick.Offset(), glm::vec2(1, 0));
        scene.test.Step();
        EXPECT_EQ(scene.joystick.Offset(), glm::vec2(0, 0));
        EXPECT_EQ(scene.heard, (std::vector<std::string>{"start", "moved", "end"}));
    }
}

TEST(JoystickTest, PausingTheGameEndsTheDragOnce) {
    TouchScene scene;
    scene.Play("0 down 0 500 500\n0.1 move 0 500 700", 0.5);
    ASSERT_EQ(scene.joystick.Offset(), glm::vec2(0, 1));
    scene.test.GetWorld().SetApplicationPaused(true);
    // A second pause while already paused must not tell another end; the exact list below would
    // show it.
    scene.test.GetWorld().SetApplicationPaused(true);
    EXPECT_EQ(scene.joystick.Offset(), glm::vec2(0, 0));
    EXPECT_FALSE(scene.joystick.IsTouching());
    EXPECT_EQ(scene.heard, (std::vector<std::string>{"start", "moved", "end"}));
    scene.test.Step(10);  // the finger still rests: it tells nothing more
    EXPECT_EQ(scene.Count("end"), 1);
}

TEST(JoystickTest, WithoutAnInputSystemTheJoystickStaysIdleAndSaysWhy) {
    // Has to exist before Construct is called, since that call is what logs the error.
    engine::LogCapture log;
    engine::testing::TestWorld test;
    VirtualJoystick& joystick = test.CreateNode("Joystick").AddComponent<VirtualJoystick>();
    joystick.Construct(nullptr);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "<color=red>ERROR : InputSystem is not injected </color>"));
    // Input is played all the same, to show that the frames after a null Construct run through and
    // leave the joystick at rest.
    test.PlayInput("0 down 0 500 500\n0.1 move 0 900 500");
    test.StepSeconds(0.5);
    EXPECT_EQ(joystick.Offset(), glm::vec2(0, 0));
}

TEST(JoystickTest, AListenerDestroyedBeforeTheInputSystemHearsNoMore) {
    TouchScene scene;
    // Only the four listeners go. The recording callbacks are subscribed to the input system
    // directly, so they still hear the whole drag.
    scene.test.GetWorld().Destroy(scene.listeners);
    scene.Play("0 down 0 500 500\n0.1 move 0 900 500\n0.2 up 0 900 500", 0.5);  // ASan: no call to the dead
    EXPECT_EQ(scene.heard, (std::vector<std::string>{"start", "moved", "end"}));
}

struct SwipeCase {
    std::string name;
    std::string script;
    std::string raised;  // "up", "down", "left", "right" or "" for nothing
};

// The horizontal events are named against the finger's way, the vertical ones along it. The
// strokes (86.6, 50) and (50, 86.6) are both 100 pixels long, so only their angle decides between
// left and up.
TEST(SwipeDetectorTest, FastLongStrokesRaiseTheirSwipe) {
    // Down at 0, lift at 0.05 s: seen 0.04 s apart on 50 fps frames, so 100 px is 2500 px/s.
    const std::vector<SwipeCase> cases = {
        {"a fast stroke to the left raises right", "0 down 0 500 500\n0.05 up 0 400 500", "right"},
        {"a fast stroke to the right raises left", "0 down 0 500 500\n0.05 up 0 600 500", "left"},
        {"50 pixels is too short", "0 down 0 500 500\n0.05 up 0 450 500", ""},
        {"a slow stroke raises nothing", "0 down 0 500 500\n1 up 0 400 500", ""},
        {"30 degrees above screen-right is still left", "0 down 0 500 500\n0.05 up 0 586.6 550", "left"},
        {"60 degrees above screen-right is up", "0 down 0 500 500\n0.05 up 0 550 586.6", "up"},
        {"straight down", "0 down 0 500 500\n0.05 up 0 500 380", "down"},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TouchScene scene;
        std::vector<std::string> raised;
        // Each callback keeps a reference to the list, which is why the list is declared before
        // the subscriptions and outlives them.
        auto note = [&raised](const char* what) { return [&raised, what] { raised.push_back(what); }; };
        const engine::EventHandle handles[] = {scene.swipe.OnSwipeUp().Subscribe(note("up")),
                                               scene.swipe.OnSwipeDown().Subscribe(note("down")),
                                               scene.swipe.OnSwipeLeft().Subscribe(note("left")),
                                               scene.swipe.OnSwipeRight().Subscribe(note("right"))};
        // 1.5 seconds, because the slow stroke lifts only at 1 s.
        scene.Play(c.script, 1.5);
        // The whole list is compared, so a second swipe raised beside the right one fails as well.
        EXPECT_EQ(raised, c.raised.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.raised});
        (void)handles;
    }
}

TEST(TapComponentTest, OnlyShortTouchesAreTaps) {
    struct TapCase {
        const char* script;
        int taps;
    };
    // A touch of 0.1 s counts and one of 0.3 s does not, so the limit lies somewhere between them.
    // In the last script two short touches 0.2 s apart count as two taps.
    const TapCase cases[] = {
        {"0 down 0 500 500\n0.1 up 0 500 500", 1},
        {"0 down 0 500 500\n0.3 up 0 500 500", 0},
        {"0 down 0 500 500\n0.1 up 0 500 500\n0.3 down 0 500 500\n0.4 up 0 500 500", 2},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.script);
        TouchScene scene;
        int taps = 0;
        scene.tap.SetTapAction([&taps] { ++taps; });
        scene.Play(c.script, 1.0);
        EXPECT_EQ(taps, c.taps);
    }
}

TEST(DragControlTest, OffsetIsLastFrameMovementOnceOutOfTheDeadZone) {
    TouchScene scene;
    // 50 fps: the moves come in frames 5, 10 and 15.
    scene.test.PlayInput(
        "screen 1000 2000\n0 down 0 500 500\n0.1 move 0 520 500\n0.2 move 0 600 500\n0.3 move 0 610 500");
    // Offsets are fractions of the screen's width of 1000 pixels: 20 pixels give 0.02, 100 give
    // 0.1 and 10 give 0.01. Dividing by the height of 2000 would halve them.
    scene.test.Step(5);
    EXPECT_EQ(scene.drag.Offset(), glm::vec2(0, 0));  // 0.02 screen widths: inside the dead zone
    scene.test.Step(5);
    // In this frame alone the finger went 80 pixels, from 520 to 600. The first offset out of the
    // dead zone also holds the 20 that were kept back.
    EXPECT_NEAR(scene.drag.Offset().x, 0.1f, 1e-6f);  // 100 px from the start, and moving from now on
    scene.test.Step();
    EXPECT_EQ(scene.drag.Offset(), glm::vec2(0, 0));  // a frame without movement
    // Brings the count to frame 15, in which the finger goes from 600 to 610.
    scene.test.Step(4);
    EXPECT_NEAR(scene.drag.Offset().x, 0.01f, 1e-6f);  // the 10 px of that frame
}

}  // namespace
