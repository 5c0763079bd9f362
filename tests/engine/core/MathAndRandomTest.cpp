/*
 * Exercises the vector and rotation helpers, the seeded random source, the pinnable local clock
 * and the log. Vector and rotation results are compared with a tolerance, while rounding and the
 * repeated random sequence must match exactly. The random, clock and log tests work on state
 * reached through static or free functions, so each sets that state itself, and the clock and log
 * tests undo their changes before they end.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Random.h"

namespace {

// Compares component by component; 1e-4 lets four-digit expectations such as 0.7071 stand for the
// square root of one half, 0.70710678.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

// Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4; 2.4 and 2.6 are no ties
// and round normally.
TEST(MathUtils, RoundHalfToEven) {
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2},
                                           {2.4f, 2}, {2.6f, 3}, {-0.4f, 0},  {7.f, 7}};
    for (auto [value, expected] : cases) {
        EXPECT_EQ(engine::RoundHalfToEven(value), expected) << value;
    }
}

TEST(MathUtils, LookRotationPointsForwardAtTheTarget) {
    // Directions need not be unit length, and {0, 1, 0} is parallel to the default up, where up
    // cannot settle the roll; only the forward axis is compared, which holds for any roll.
    const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (const glm::vec3& d : directions) {
        ExpectNear(engine::LookRotation(d) * engine::kForward, glm::normalize(d));
    }
    // A zero direction has no heading, so the rotation must leave forward where it was.
    const glm::quat identity = engine::LookRotation({0, 0, 0});
    ExpectNear(identity * engine::kForward, engine::kForward);
    // with the default up, the rotated up stays in the vertical plane of the direction
    EXPECT_NEAR((engine::LookRotation({1, 0, 0}) * engine::kUp).y, 1.f, 1e-5f);
}

TEST(MathUtils, RotateTowardsStepsByAtMostTheGivenAngle) {
    const glm::quat from = engine::LookRotation({0, 0, 1});
    const glm::quat to = engine::LookRotation({1, 0, 0});
    // The two headings are 90 degrees apart: a step of 30 stops part way, while 500 must land on
    // the target and not swing past it.
    EXPECT_NEAR(engine::AngleDegrees(from, engine::RotateTowards(from, to, 30.f)), 30.f, 1e-2f);
    EXPECT_NEAR(engine::AngleDegrees(to, engine::RotateTowards(from, to, 500.f)), 0.f, 1e-2f);
}

TEST(MathUtils, AVectorTurnsTowardsAnotherByAtMostTheStepAndItsLengthFollows) {
    struct Case {
        glm::vec3 from, to;
        float radians, lengthDelta;
        glm::vec3 result;
    };
    const float quarter = glm::half_pi<float>();
    // First case: an eighth of a turn from +z towards +x gives 0.7071 on both axes. Second: 10
    // radians covers the 90 degrees, but the length may grow only by 1, from 1 to 2, not to 3. A
    // negative step leaves the vector alone, and a zero vector takes the target's direction with
    // length 0 + 2.
    for (const Case& c :
         {Case{{0, 0, 1}, {1, 0, 0}, quarter / 2.f, 0.f, {0.7071f, 0, 0.7071f}},
          Case{{0, 0, 1}, {3, 0, 0}, 10.f, 1.f, {2, 0, 0}},      // past the angle: there
          Case{{0, 0, 2}, {0, 0, -2}, quarter, 0.f, {0, 2, 0}},  // opposite: through a perpendicular
          Case{{0, 0, 1}, {1, 0, 0}, -1.f, 0.f, {0, 0, 1}},
          Case{{0, 0, 0}, {0, 0, 5}, 1.f, 2.f, {0, 0, 2}}}) {
        ExpectNear(engine::RotateTowards(c.from, c.to, c.radians, c.lengthDelta), c.result);
    }
}

TEST(MathUtils, EulerRoundTrip) {
    const glm::vec3 angles[] = {{0, 90, 0}, {30, 45, 10}, {0, 270, 0}, {350, 10, 0}};
    for (const glm::vec3& a : angles) {
        const glm::quat q = engine::FromEulerDegrees(a);
        // Compares the rotations and not the angles, since different Euler triples can describe
        // one rotation, such as 350 and -10 degrees.
        EXPECT_NEAR(engine::AngleDegrees(q, engine::FromEulerDegrees(engine::ToEulerDegrees(q))), 0.f, 1e-2f);
    }
    ExpectNear(engine::FromEulerDegrees({0, 90, 0}) * engine::kForward, engine::kRight);
}

TEST(MathUtils, VectorHelpers) {
    // Half way turns 45 of the 90 degrees, and the length is half way too: between 1 and 2 that is
    // 1.5.
    ExpectNear(engine::SlerpVectors({1, 0, 0}, {0, 0, 2}, 0.5f), glm::vec3(0.7071f, 0, 0.7071f) * 1.5f);
    ExpectNear(engine::SlerpVectors({1, 0, 0}, {-1, 0, 0}, 1.f), {-1, 0, 0});
    ExpectNear(engine::MoveTowards(glm::vec3(0), glm::vec3(10, 0, 0), 3.f), {3, 0, 0});
    ExpectNear(engine::MoveTowards(glm::vec3(0), glm::vec3(1, 0, 0), 3.f), {1, 0, 0});
    // {3, 4, 0} has length 5, so clamping to 1 divides each component by 5.
    ExpectNear(engine::ClampMagnitude({3, 4, 0}, 1.f), {0.6f, 0.8f, 0});
    EXPECT_FLOAT_EQ(engine::InverseLerp(2.f, 2.f, 5.f), 0.f);
    EXPECT_FLOAT_EQ(engine::MoveTowards(1.f, 0.f, 0.25f), 0.75f);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    engine::Random::Seed(1234);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(engine::Random::Value());
    }
    engine::Random::Seed(1234);
    for (float value : first) {
        EXPECT_EQ(engine::Random::Value(), value);
    }
    for (int i = 0; i < 2000; ++i) {
        // The integer range excludes its upper bound, giving 3, 4 or 5; the float range may return
        // either end.
        const int n = engine::Random::Range(3, 6);
        EXPECT_TRUE(n >= 3 && n < 6);
        const float f = engine::Random::Range(-1.f, 1.f);
        EXPECT_TRUE(f >= -1.f && f <= 1.f);
        EXPECT_LE(glm::length(engine::Random::InsideUnitCircle()), 1.f + 1e-6f);
        EXPECT_NEAR(glm::length(engine::Random::OnUnitSphere()), 1.f, 1e-5f);
        EXPECT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.f + 1e-6f);
    }
    // An empty integer range returns its lower bound.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

TEST(LocalClock, PinnedMomentIsReturnedUntilUnpinned) {
    const engine::LocalDateTime moment{2026, 12, 22, 21, 5, 9};
    engine::LocalClock::Pin(moment);
    EXPECT_EQ(engine::LocalClock::Now(), moment);
    // The pin is shared by the whole process, so it has to be lifted before other code reads the
    // time.
    engine::LocalClock::Unpin();
    EXPECT_GE(engine::LocalClock::Now().year, 2024);
}

TEST(Log, CaptureSeesLevelsAndFileGetsLines) {
    const std::string path = ::testing::TempDir() + "/nightfarm_log_test.log";
    // Removes what an earlier run left, so the line found at the end can only come from this one.
    std::remove(path.c_str());
    engine::OpenLogFile(path);
    {
        engine::LogCapture capture;
        engine::SetLogToStderr(false);
        engine::Log("plain line");
        engine::LogWarning("odd thing");
        engine::LogError("broken thing");
        engine::SetLogToStderr(true);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "odd"));
        EXPECT_FALSE(capture.Contains(engine::LogLevel::Error, "odd"));
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
    // The file is closed before it is read back, so buffered lines are on disk by then.
    engine::CloseLogFile();
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char buffer[256] = {};
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    EXPECT_NE(std::string(buffer, read).find("[error] broken thing"), std::string::npos);
}
