/*
 * Checks the rest that the shared vibrator base keeps between two vibrations, and the profile it
 * picks for a request. A recording driver replaces just the device end, so the request methods
 * under test are those of the base. The tests send requests, let time pass in 10 ms frames, and
 * then read the recorded vibrations and OnCooldown. Later cases cover a paused game, a motor that
 * fails, a driver freed during its rest, unknown kinds, and a process without a world.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "native/HapticDesktop.h"

namespace {

using Ostravine::Native::HapticDesktop;
using Ostravine::Native::HapticProfiles;
using Ostravine::Native::HapticVibrator;
using Ostravine::Native::VibrationProfile;

// A driver that notes when each vibration started, in milliseconds of real time.
class RecordingVibrator : public HapticVibrator {
public:
    // The numbers expected in these tests come from the default cooldown of 45 ms and the default
    // profiles, such as 40 ms at amplitude 120 for a medium impact. Changing those defaults means
    // changing the tables below.
    RecordingVibrator() : HapticVibrator(kDefaultCooldownTime, HapticProfiles{}) {}

    bool HapticSupported() const override { return true; }
    void HapticCancel() override { ++cancels; }

    struct Played {
        long at;
        VibrationProfile profile;
    };
    std::vector<Played> played;
    int cancels = 0;
    bool refuse = false;

protected:
    void Vibrate(const VibrationProfile& profile) override {
        // Throws before anything is recorded, so a failed vibration does not appear in `played`.
        if (refuse) {
            throw std::runtime_error("the motor is gone");
        }
        // Real time keeps running while the time scale is 0. Rounding to whole milliseconds
        // removes the float error of the summed frames.
        played.push_back({std::lround(engine::Time::RealTimeSinceStartup() * 1000.0), profile});
    }
};

// Frames of 10 ms, so that a request lands on the millisecond the case names.
class HapticVibratorTest : public ::testing::Test {
protected:
    engine::testing::TestWorld world{{}, 0.01f};

    // The division drops a remainder: 65 waits six frames, or 60 ms. Gaps that matter to the
    // millisecond should be multiples of 10.
    void WaitMs(int milliseconds) { world.Step(milliseconds / 10); }
};

// The first vibration alone decides the rest. A medium rests 40 + 45 = 85 ms, so a request at 50
// is dropped and one at 90 plays. A heavy rests 125 ms, which drops 100 and lets 130 through, and
// a light rests 65 ms, which lets 70 through.
TEST_F(HapticVibratorTest, RequestsDuringTheRestAreDroppedAndTheNextOneAfterItPlays) {
    struct Case {
        const char* name;
        HapticImpactType first;
        HapticImpactType second;
        int gapMs;
        bool secondPlays;
    };
    // The rest is the first vibration's length plus 45 ms.
    const std::vector<Case> cases = {
        {"medium 50 ms after a medium", HapticImpactType::Medium, HapticImpactType::Medium, 50, false},
        {"medium 90 ms after a medium", HapticImpactType::Medium, HapticImpactType::Medium, 90, true},
        {"light 100 ms after a heavy", HapticImpactType::Heavy, HapticImpactType::Light, 100, false},
        {"light 130 ms after a heavy", HapticImpactType::Heavy, HapticImpactType::Light, 130, true},
        {"heavy 70 ms after a light", HapticImpactType::Light, HapticImpactType::Heavy, 70, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingVibrator vibrator;
        vibrator.HapticImpact(c.first);
        WaitMs(c.gapMs);
        vibrator.HapticImpact(c.second);
        ASSERT_EQ(vibrator.played.size(), c.secondPlays ? 2u : 1u);
        // Longer than the longest rest, 125 ms, so no rest from this case is still running when
        // the next one starts.
        WaitMs(200);
    }
}

// In milliseconds since this world began: the impact at 100 plays and rests until 185, the one at
// 150 is dropped, and the one at 300 plays.
TEST_F(HapticVibratorTest, AThirdMediumAfterTheRestVibratesAgainWithTheMediumProfile) {
    RecordingVibrator vibrator;
    WaitMs(100);
    vibrator.HapticImpact(HapticImpactType::Medium);
    WaitMs(50);
    vibrator.HapticImpact(HapticImpactType::Medium);
    WaitMs(150);
    vibrator.HapticImpact(HapticImpactType::Medium);
    ASSERT_EQ(vibrator.played.size(), 2u);
    EXPECT_EQ(vibrator.played[0].at, 100);
    EXPECT_EQ(vibrator.played[1].at, 300);
    EXPECT_EQ(vibrator.played[1].profile, (VibrationProfile{40, 120}));
}

TEST_F(HapticVibratorTest, EveryKindPlaysItsOwnProfileAndRestsAlike) {
    struct Case {
        const char* name;
        // A plain function pointer lets one table hold notifications, impacts and the selection;
        // lambdas without captures convert to it.
        void (*request)(HapticVibrator&);
        VibrationProfile profile;
    };
    const std::vector<Case> cases = {
        {"success",
         [](HapticVibrator& v) { v.HapticNotification(HapticNotificationType::Success); },
         {100, 120}},
        {"warning",
         [](HapticVibrator& v) { v.HapticNotification(HapticNotificationType::Warning); },
         {120, 200}},
        {"error", [](HapticVibrator& v) { v.HapticNotification(HapticNotificationType::Error); }, {180, 220}},
        {"light", [](HapticVibrator& v) { v.HapticImpact(HapticImpactType::Light); }, {20, 40}},
        {"heavy", [](HapticVibrator& v) { v.HapticImpact(HapticImpactType::Heavy); }, {80, 255}},
        {"selection", [](HapticVibrator& v) { v.HapticSelection(); }, {10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingVibrator vibrator;
        c.request(vibrator);
        // Repeated in the same frame, so it falls within the rest of the first and has to be
        // dropped.
        c.request(vibrator);
        ASSERT_EQ(vibrator.played.size(), 1u);
        EXPECT_EQ(vibrator.played[0].profile, c.profile);
        EXPECT_TRUE(vibrator.OnCooldown());
        // The rest plus a margin that WaitMs cuts down to whole frames. For the selection, 10 + 45
        // + 10 = 65 becomes 60 ms, still past its rest of 55.
        WaitMs(c.profile.duration + 45 + 10);
        EXPECT_FALSE(vibrator.OnCooldown());
    }
}

TEST_F(HapticVibratorTest, TheRestRunsOnTheWallClockAndCancelLeavesIt) {
    RecordingVibrator vibrator;
    // A rest timed by scaled game time would not end while the scale is 0.
    engine::Time::SetTimeScale(0.f);  // the game paused, the motor not
    vibrator.HapticImpact(HapticImpactType::Medium);
    vibrator.HapticCancel();
    EXPECT_EQ(vibrator.cancels, 1);
    // Cancelling stops the motor but does not shorten the rest, so a request right after a cancel
    // would still be dropped.
    EXPECT_TRUE(vibrator.OnCooldown());
    WaitMs(90);
    vibrator.HapticImpact(HapticImpactType::Medium);
    EXPECT_EQ(vibrator.played.size(), 2u);
}

TEST_F(HapticVibratorTest, AFailedVibrationPassesItsErrorOnAndLeavesNoRest) {
    RecordingVibrator vibrator;
    vibrator.refuse = true;
    EXPECT_THROW(vibrator.HapticImpact(HapticImpactType::Medium), std::runtime_error);
    // A rest left behind here would drop the next request although nothing had vibrated.
    EXPECT_FALSE(vibrator.OnCooldown());
    vibrator.refuse = false;
    vibrator.HapticImpact(HapticImpactType::Medium);
    EXPECT_EQ(vibrator.played.size(), 1u);
}

TEST_F(HapticVibratorTest, ARestOutlivingItsDriverTouchesNothing) {
    auto vibrator = std::make_unique<RecordingVibrator>();
    vibrator->HapticImpact(HapticImpactType::Heavy);
    // The driver is freed with 125 ms of rest still pending, and the wait below runs past the
    // moment that rest would end.
    vibrator.reset();
    WaitMs(300);  // a timer still reaching the freed driver shows under the address sanitizer
    RecordingVibrator next;
    next.HapticImpact(HapticImpactType::Heavy);
    EXPECT_EQ(next.played.size(), 1u);
}

TEST_F(HapticVibratorTest, AnUnknownKindIsDroppedWithAWarning) {
    engine::LogCapture log;
    RecordingVibrator vibrator;
    vibrator.HapticImpact(static_cast<HapticImpactType>(7));
    vibrator.HapticNotification(static_cast<HapticNotificationType>(-1));
    EXPECT_TRUE(vibrator.played.empty());
    // A request without a profile starts no rest, so it cannot hold up a valid one that follows.
    EXPECT_FALSE(vibrator.OnCooldown());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No vibration for haptic impact 7"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No vibration for haptic notification -1"));
}

TEST(HapticVibratorWithoutWorld, DoesNotRestForeverWhenNothingCouldEndTheRest) {
    engine::LogCapture log;
    // There is no TestWorld here, so no frames run to end a rest. Both impacts have to play,
    // although they follow each other at once.
    HapticDesktop desktop;
    desktop.HapticImpact(HapticImpactType::Light);
    desktop.HapticImpact(HapticImpactType::Light);
    int vibrations = 0;
    for (const engine::LogCapture::Line& line : log.Lines()) {
        vibrations += line.text == "Haptic vibration: 20 ms at amplitude 40" ? 1 : 0;
    }
    EXPECT_EQ(vibrations, 2);
}

}  // namespace
