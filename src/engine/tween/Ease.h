#pragma once

#include "engine/content/EnumInfo.h"

namespace engine {

// The curves a tween runs through. Each maps the tween's progress t in [0, 1] to the share of the way
// from its start value to its end value: 0 at t = 0 and 1 at t = 1, except `Flash`, which ends at 0.
// Values in between may leave [0, 1] (OutBack, OutElastic overshoot).
enum class Ease {
    Linear,      // constant speed
    Flash,       // blinks: start -> end -> start, `flashes` times (default 1), each a linear triangle
    InQuad,      // t^2
    OutQuad,     // 1 - (1 - t)^2
    InOutQuad,   // quadratic in to the middle, quadratic out from it
    OutQuint,    // 1 - (1 - t)^5
    InOutQuint,  // quintic in to the middle, quintic out from it
    OutCirc,     // sqrt(1 - (t - 1)^2)
    OutBack,     // passes the end by about 10 % and comes back (overshoot 1.70158)
    OutElastic,  // 2^(-10t) * sin((t - 0.075) * 2pi / 0.3) + 1: amplitude 1, period 0.3
    OutBounce,   // four decaying bounces onto the end value
};

// ---- Evaluation ----------------------------------------------------------------
float EaseProgress(Ease ease, float t, int flashes = 1);  // t is clamped to [0, 1]; flashes [Limit: >= 1]
const char* EaseName(Ease ease);                          // "OutQuint" ...

// Content names curves as written here ("OutQuint").
inline void Describe(EnumInfo<Ease>& e) {
    e.Value("Linear", Ease::Linear)
        .Value("Flash", Ease::Flash)
        .Value("InQuad", Ease::InQuad)
        .Value("OutQuad", Ease::OutQuad)
        .Value("InOutQuad", Ease::InOutQuad)
        .Value("OutQuint", Ease::OutQuint)
        .Value("InOutQuint", Ease::InOutQuint)
        .Value("OutCirc", Ease::OutCirc)
        .Value("OutBack", Ease::OutBack)
        .Value("OutElastic", Ease::OutElastic)
        .Value("OutBounce", Ease::OutBounce);
}
}  // namespace engine

// Flash: with n flashes the curve is the triangle wave 1 - |1 - 2 * frac(n * t)|, so one flash rises
// linearly to the end value at t = 0.5 and falls back to the start value at t = 1. A flash tween
// therefore finishes where it began: ScaleTo(node, 1.3f, 0.2f, Ease::Flash) pops a node to 1.3 and
// back to its own scale, which is how short blinking scales are made.
//
// The standard curves come from Tweeny. OutElastic does not: Tweeny's elastic-out returns the end
// value for every t >= 0.999, where the curve itself is still about 0.0005 above it, so the curve is
// written out here; like every curve, it is exactly 1 at t = 1.
