/*
 * Feeds finger and key events into the InputService of a TestWorld, steps the world and checks
 * what a frame can then read. Fed events become visible only after the next Step, so those tests
 * follow the order feed, Step, read. The phase test is a table: small helpers build the feedings,
 * and PhaseOfFingerZero turns each frame's result into a word to compare. Some checks read through
 * the static Input functions instead of the service, and the last test does so with no world at
 * all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

using Feed = std::function<void(InputService&)>;

struct PhaseCase {
    std::string name;
    // Must be as long as seen: the test adds one phase per feeding and compares the whole lists.
    std::vector<Feed> frames;       // what is fed before each frame
    std::vector<std::string> seen;  // finger 0's phase after each frame, "-" when not on the screen
};

std::string PhaseOfFingerZero(const InputService& input) {
    const Touch* touch = input.FindTouch(0);
    if (!touch) {
        return "-";
    }
    switch (touch->phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// The default spot matters: the case that moves to {10, 10} counts as no move only because Down()
// pressed there.
Feed Down(glm::vec2 p = {10, 10}) {
    return [p](InputService& in) { in.FingerDown(0, p); };
}
Feed Move(glm::vec2 p) {
    return [p](InputService& in) { in.FingerMove(0, p); };
}
Feed Up(glm::vec2 p = {10, 10}) {
    return [p](InputService& in) { in.FingerUp(0, p); };
}
Feed Cancel() {
    return [](InputService& in) { in.FingerCancel(0); };
}
Feed Nothing() {
    return [](InputService&) {};
}
// Runs both feedings before the same Step, which puts their events in one frame.
Feed Both(Feed a, Feed b) {
    return [a, b](InputService& in) {
        a(in);
        b(in);
    };
}

TEST(InputServiceTest, EachFingerGetsOnePhasePerFrame) {
    // One frame shows one phase, so events that collide are spread out or merged. A press and lift
    // fed together read Began, then Ended a frame later; a lift and new press fed together read
    // Ended, then Began in the next frame, which is why that case feeds Nothing() at the end. A
    // move and a lift together read just Ended.
    const std::vector<PhaseCase> cases = {
        {"press, hold, move, lift",
         {Down(), Nothing(), Move({20, 10}), Up({20, 10}), Nothing()},
         {"Began", "Stationary", "Moved", "Ended", "-"}},
        {"a tap inside one frame is still seen whole",
         {Both(Down(), Up()), Nothing(), Nothing()},
         {"Began", "Ended", "-"}},
        {"a move to the same spot is no move", {Down(), Move({10, 10})}, {"Began", "Stationary"}},
        {"a move then a lift in one frame ends there",
         {Down(), Both(Move({30, 10}), Up({40, 10}))},
         {"Began", "Ended"}},
        {"a lift and a new press wait for each other",
         {Down(), Both(Up(), Down()), Nothing()},
         {"Began", "Ended", "Began"}},
        {"cancelled, then gone", {Down(), Cancel(), Nothing()}, {"Began", "Canceled", "-"}},
        {"moves and lifts of a finger not down tell nothing",
         {Both(Move({5, 5}), Up()), Nothing()},
         {"-", "-"}},
        {"a second press of a finger that is down is dropped",
         {Down(), Down({50, 50})},
         {"Began", "Stationary"}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so no finger left down carries over.
        testing::TestWorld test;
        InputService& input = test.GetWorld().Service<InputService>();
        std::vector<std::string> seen;
        for (const Feed& feed : c.frames) {
            feed(input);
            test.Step();
            seen.push_back(PhaseOfFingerZero(input));
        }
        EXPECT_EQ(seen, c.seen);
    }
}

TEST(InputServiceTest, DeltaIsTheMovementSinceTheLastFrame) {
    testing::TestWorld test;
    InputService& input = test.GetWorld().Service<InputService>();
    input.FingerDown(0, {100, 100});
    test.Step();
    input.FingerMove(0, {110, 100});
    // Two moves in one frame add up: from {100, 100} to {120, 95} gives a delta of {20, -5}, not
    // the {10, -5} of the last move alone.
    input.FingerMove(0, {120, 95});
    test.Step();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(120, 95));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(20, -5));
    EXPECT_EQ(input.PointerPosition(), glm::vec2(120, 95));
    test.Step();
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));
}

TEST(InputServiceTest, TouchesAreOrderedByFingerAndOutOfRangeIsRefused) {
    testing::TestWorld test;
    InputService& input = test.GetWorld().Service<InputService>();
    input.FingerDown(3, {30, 0});
    input.FingerDown(1, {10, 0});
    // Valid ids run from 0 to kMaxTouches - 1, so this press and the next are ignored, leaving
    // fingers 1 and 3.
    input.FingerDown(InputService::kMaxTouches, {99, 0});
    input.FingerDown(-1, {99, 0});
    test.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    // The argument is a position in the ordered list, not a finger id: index 0 holds finger 1
    // although finger 3 was pressed first.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_THROW(Input::GetTouch(2), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST(InputServiceTest, AKeyReleaseIsSeenForExactlyOneFrame) {
    testing::TestWorld test;
    InputService& input = test.GetWorld().Service<InputService>();
    input.KeyUp(KeyCode::Q);
    input.KeyUp(KeyCode::None);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));  // not before the frame that follows it
    test.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Q));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::B));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::None));
    test.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));
}

TEST(InputServiceTest, DeviceFingersGetTheLowestFreeId) {
    testing::TestWorld test;
    InputService& input = test.GetWorld().Service<InputService>();
    EXPECT_EQ(input.ClaimFinger(900), 0);
    EXPECT_EQ(input.ClaimFinger(901), 1);
    EXPECT_EQ(input.ClaimFinger(900), 0);  // claimed once
    input.ReleaseFinger(900);
    EXPECT_EQ(input.FindFinger(900), -1);
    EXPECT_EQ(input.ClaimFinger(902), 0);
    // 902 took the id 0 that 900 gave up and 901 still holds 1, so these claims fill ids 2 up to
    // the last; device 5000 then finds none free and gets -1.
    for (int i = 2; i < InputService::kMaxTouches; ++i) {
        EXPECT_EQ(input.ClaimFinger(1000 + i), i);
    }
    EXPECT_EQ(input.ClaimFinger(5000), -1);
}

TEST(InputServiceTest, KeyNamesRoundTrip) {
    for (int i = static_cast<int>(KeyCode::A); i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_FALSE(KeyFromName("None"));
    EXPECT_FALSE(KeyFromName("q"));
}

TEST(InputServiceTest, WithoutAWorldThereIsNoInput) {
    // No TestWorld exists here, so the static functions must answer as if nothing were pressed,
    // and GetTouch throws because no index is in range.
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

}  // namespace
}  // namespace engine
