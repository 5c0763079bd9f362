#pragma once

#include <glm/vec3.hpp>

// The game's small arithmetic helpers. Rotations, vector blends and rounding are the engine's
// (engine/core/MathUtils.h).
class MathUtils {
public:
    // currentIndex of targetIndex as a fraction in steps of 0.01, truncated toward zero (1 of 3 gives
    // 0.33); 0 for a target of 0.
    static float GetPercentage(int targetIndex, int currentIndex);
    // The plain fraction currentIndex / targetIndex; 0 for a target of 0, like the integer form.
    static float GetPercentage(float targetIndex, float currentIndex);
    // A random point on the circle of `radius` around `center` in the plane of x and y.
    static glm::vec3 RandomCircle(const glm::vec3& center, float radius);
};
