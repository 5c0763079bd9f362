/*
 * Turns a tween's progress into eased progress. `EaseProgress` settles both ends and the flash
 * count itself, then leaves the values between them to `Interior`, which picks a Tweeny curve or
 * one of the two written here. The helpers therefore rely on a t strictly between 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>
#include <string>

#include <tweeny/easing.h>

namespace engine {

namespace {

using tweeny::easing;

// With 2 flashes, t = 0.25 gives wave 0.5 and the peak 1, while t = 0.5 gives wave 1, whose
// fraction 0 brings the curve back to 0.
float Flash(float t, int flashes) {
    const float wave = static_cast<float>(flashes) * t;
    return 1.f - std::fabs(1.f - 2.f * (wave - std::floor(wave)));
}

float OutElastic(float t) {
    constexpr double kPeriod = 0.3;
    // A quarter period puts the sine at -1 for t = 0, so the curve starts at -1 + 1 = 0.
    constexpr double kShift = kPeriod / 4;
    const double time = t;
    return static_cast<float>(
        std::exp2(-10.0 * time) * std::sin((time - kShift) * 2 * std::numbers::pi / kPeriod) + 1.0);
}

float Interior(Ease ease, float t, int flashes) {
    switch (ease) {
        case Ease::Linear:
            return easing::linear.run(t, 0.f, 1.f);
        case Ease::Flash:
            return Flash(t, flashes);
        case Ease::InQuad:
            return easing::quadraticIn.run(t, 0.f, 1.f);
        case Ease::OutQuad:
            return easing::quadraticOut.run(t, 0.f, 1.f);
        case Ease::InOutQuad:
            return easing::quadraticInOut.run(t, 0.f, 1.f);
        case Ease::OutQuint:
            return easing::quinticOut.run(t, 0.f, 1.f);
        case Ease::InOutQuint:
            return easing::quinticInOut.run(t, 0.f, 1.f);
        case Ease::OutCirc:
            return easing::circularOut.run(t, 0.f, 1.f);
        case Ease::OutBack:
            return easing::backOut.run(t, 0.f, 1.f);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::OutBounce:
            return easing::bounceOut.run(t, 0.f, 1.f);
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

}  // namespace

float EaseProgress(Ease ease, float t, int flashes) {
    // The ends are exact so that a finished tween lands on its end value, whatever a curve's float
    // arithmetic gives there. `!(t > 0)` also catches NaN.
    if (!(t > 0.f)) {
        return 0.f;
    }
    if (t >= 1.f) {
        return ease == Ease::Flash ? 0.f : 1.f;
    }
    // Zero flashes would hold the wave at 0 throughout, so at least one is used.
    return Interior(ease, t, flashes < 1 ? 1 : flashes);
}

// The names content uses, so the two can never disagree.
const char* EaseName(Ease ease) {
    const std::string* name = EnumInfo<Ease>::Get().NameOf(ease);
    return name ? name->c_str() : "?";
}

}  // namespace engine
