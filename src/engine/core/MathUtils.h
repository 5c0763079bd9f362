#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// y is up, +z is forward, +x is right.
inline constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
inline constexpr glm::vec3 kForward{0.f, 0.f, 1.f};
inline constexpr glm::vec3 kRight{1.f, 0.f, 0.f};

// ---- Rotations ---------------------------------------------------------------
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);  // identity for a zero forward
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to,
                        float maxDegrees);  // by at most maxDegrees
glm::quat NormalizedBlend(const glm::quat& a, const glm::quat& b,
                          float t);                    // normalised lerp, t clamped to [0, 1]
glm::quat FromEulerDegrees(const glm::vec3& degrees);  // z, then x, then y, as the content states angles
glm::vec3 ToEulerDegrees(const glm::quat& rotation);   // each angle in [0, 360)
float AngleDegrees(const glm::quat& a, const glm::quat& b);  // the angle between two rotations

// ---- Vectors -----------------------------------------------------------------
glm::vec3 SlerpVectors(const glm::vec3& a, const glm::vec3& b,
                       float t);  // spherical, lengths lerped; t clamped
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// Turns `current` towards `target` by at most maxRadians (a negative step turns nothing) and moves its
// length towards the target's by at most maxLengthDelta; a zero vector on either side only moves.
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians,
                        float maxLengthDelta);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);

// ---- Scalars -----------------------------------------------------------------
int RoundHalfToEven(float value);  // 2.5 -> 2, 3.5 -> 4, -2.5 -> -2
float MoveTowards(float current, float target, float maxDelta);
float InverseLerp(float a, float b, float value);  // 0 when a == b
float Clamp01(float value);

}  // namespace engine
