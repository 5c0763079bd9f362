/*
 * Stateless helpers for fractions and for a random point on a circle.
 */
#include "framework/services/MathUtils.h"

#include <cmath>
#include <cstdint>

#include <glm/trigonometric.hpp>

#include "engine/core/Random.h"

float MathUtils::GetPercentage(int targetIndex, int currentIndex) {
    if (targetIndex == 0) {
        return 0.f;
    }
    // In 64 bits, so that a large count times 100 cannot overflow.
    const std::int64_t hundredths = static_cast<std::int64_t>(currentIndex) * 100 / targetIndex;
    // For 2 of 3, 200 / 3 is 66 and the result 0.66. Nothing is clamped: 5 of 4 gives 1.25.
    return static_cast<float>(hundredths) / 100.f;
}

float MathUtils::GetPercentage(float targetIndex, float currentIndex) {
    if (targetIndex == 0.f) {
        return 0.f;
    }
    return currentIndex * 100.f / targetIndex / 100.f;
}

glm::vec3 MathUtils::RandomCircle(const glm::vec3& center, float radius) {
    // Sine goes to x and cosine to y, so angle 0 lies straight up from the center; z is passed
    // through.
    const float angle = glm::radians(engine::Random::Value() * 360.f);
    return {center.x + radius * std::sin(angle), center.y + radius * std::cos(angle), center.z};
}
