/*
 * Compares the engine's single-precision easing with double-precision formulas, one table row per
 * curve. Both ends must match exactly and the points between them within a small tolerance;
 * progress outside 0 to 1 is tested apart.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseProgress;

// The curves as their textbook formulas, in double, independent of how the engine computes them.
double Triangle(double t, int flashes) {
    // With 3 flashes, t = 0.25 gives wave 0.75 and a height of 0.5, and t = 0.5 gives the peak 1.
    // At t = 1 the wave is whole, so the curve ends on 0.
    const double wave = flashes * t;
    return 1.0 - std::fabs(1.0 - 2.0 * (wave - std::floor(wave)));
}

double BounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    auto arc = [](double u, double height) { return n * u * u + height; };
    // The pieces meet at 1: the first ends on n / d^2 = 1, the second on 0.25 + 0.75.
    if (t < 1 / d) {
        return arc(t, 0);
    }
    if (t < 2 / d) {
        return arc(t - 1.5 / d, 0.75);
    }
    if (t < 2.5 / d) {
        return arc(t - 2.25 / d, 0.9375);
    }
    return arc(t - 2.625 / d, 0.984375);
}

double BackOut(double t) {
    constexpr double c1 = 1.70158, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
}

// At t = 1 this gives about 1.0005, not 1, which is why the end value is a column of its own in
// the table.
double ElasticOut(double t) {
    return std::exp2(-10 * t) * std::sin((t - 0.075) * 2 * std::numbers::pi / 0.3) + 1;
}

struct EaseCase {
    Ease ease;
    int flashes;
    double end;
    double (*curve)(double t);
};

const EaseCase kCases[] = {
    {Ease::Linear, 1, 1, [](double t) { return t; }},
    {Ease::Flash, 1, 0, [](double t) { return Triangle(t, 1); }},
    {Ease::Flash, 3, 0, [](double t) { return Triangle(t, 3); }},
    {Ease::InQuad, 1, 1, [](double t) { return t * t; }},
    {Ease::OutQuad, 1, 1, [](double t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad, 1, 1, [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {Ease::OutQuint, 1, 1, [](double t) { return 1 - std::pow(1 - t, 5); }},
    {Ease::InOutQuint, 1, 1,
     [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
    {Ease::OutCirc, 1, 1, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::OutBack, 1, 1, BackOut},
    {Ease::OutElastic, 1, 1, ElasticOut},
    {Ease::OutBounce, 1, 1, BounceOut},
};

TEST(Ease, EveryCurveStartsAtZeroEndsOnItsEndAndFollowsItsFormulaInBetween) {
    // 0.9995 sits where a curve that snaps to its end early (as elastic-out implementations like to)
    // is visibly off the formula.
    const float inside[] = {0.1f, 0.25f, 0.5f, 0.7f, 0.9f, 0.9995f};
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " x" + std::to_string(c.flashes));
        EXPECT_EQ(EaseProgress(c.ease, 0.f, c.flashes), 0.f);
        EXPECT_EQ(EaseProgress(c.ease, 1.f, c.flashes), static_cast<float>(c.end));
        for (const float t : inside) {
            // Both sides get the same float t, so the rounding of 0.1f does not count as an error
            // of the curve.
            EXPECT_NEAR(EaseProgress(c.ease, t, c.flashes), c.curve(t), 2e-6) << "t = " << t;
        }
    }
}

TEST(Ease, ProgressOutsideTheTweenIsHeldAtItsEnds) {
    EXPECT_EQ(EaseProgress(Ease::OutBack, -0.5f), 0.f);
    EXPECT_EQ(EaseProgress(Ease::OutBack, 1.5f), 1.f);
    EXPECT_EQ(EaseProgress(Ease::Flash, 7.f), 0.f);
    // NaN fails every ordered comparison, so a clamp built on them could let it through; it has to
    // count as the start.
    EXPECT_EQ(EaseProgress(Ease::OutQuad, std::numeric_limits<float>::quiet_NaN()), 0.f);
}

}  // namespace
