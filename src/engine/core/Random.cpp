/*
 * Draws come from one Mersenne Twister in a function-local static, so each call advances a
 * sequence that all callers share, and the order of calls decides what each one gets.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
struct RandomState {
    std::uint64_t seed = 0;
    std::mt19937_64 generator{0};
};

RandomState& Shared() {
    static RandomState state;
    return state;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    Shared().seed = seed;
    Shared().generator.seed(seed);
}

std::uint64_t Random::CurrentSeed() {
    return Shared().seed;
}

std::mt19937_64& Random::Engine() {
    return Shared().generator;
}

float Random::Value() {
    // The distribution excludes its upper bound, so the bound is the next float above 1, which
    // lets 1 itself come out.
    return std::uniform_real_distribution<float>(0.f, std::nextafter(1.f, 2.f))(Engine());
}

float Random::Range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    return min + (max - min) * Value();
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine());
}

glm::vec2 Random::InsideUnitCircle() {
    const float angle = Range(0.f, 2.f * std::numbers::pi_v<float>);
    // Area grows with the square of the radius: a draw of 0.25 gives radius 0.5, and that inner
    // disc holds a quarter of the area.
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

glm::vec3 Random::OnUnitSphere() {
    const float z = Range(-1.f, 1.f);
    const float angle = Range(0.f, 2.f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

glm::vec3 Random::InsideUnitSphere() {
    return OnUnitSphere() * std::cbrt(Value());
}

}  // namespace engine
