/*
 * Stateless rotation, vector and scalar helpers that guard degenerate input: zero lengths,
 * opposite directions and dot products rounded past 1. Lengths and angles below kEpsilon count as
 * zero and take a separate path. The turning helpers for vectors split them into unit direction
 * and length, treat each separately and multiply them back.
 */
#include "engine/core/MathUtils.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
constexpr float kEpsilon = 1e-6f;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::length(forward) < kEpsilon) {
        return glm::quat(1.f, 0.f, 0.f, 0.f);
    }
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    // Below 0.9, kUp is far enough from f to give a usable cross product; a near-vertical f takes
    // kRight instead.
    if (glm::length(r) < kEpsilon) {
        // forward is parallel to up: any right axis perpendicular to it will do
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are where +x, +y and +z end up, so kForward turned by the result gives f.
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the abs; rounding can lift the dot above 1, where acos
    // gives NaN.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return glm::degrees(2.f * std::acos(d));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = AngleDegrees(from, to);
    if (angle < kEpsilon) {
        return to;
    }
    // With 90 degrees between them and maxDegrees 30, t is 1/3; the cap at 1 stops an overshoot.
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

glm::quat NormalizedBlend(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    // Flipping b's sign keeps its rotation but makes the blend take the shorter way round.
    const glm::quat target = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(a * (1.f - t) + target * t);
}

glm::quat FromEulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor acts first; ToEulerDegrees relies on this same order.
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

glm::vec3 ToEulerDegrees(const glm::quat& rotation) {
    // inverse of y * x * z: pitch from the rotated forward's y, yaw from its xz, roll from the rotated right
    const glm::quat q = glm::normalize(rotation);
    const glm::vec3 f = q * kForward;
    // A pitch of 30 tilts forward to y = -0.5, and asin(0.5) gives 30 back. asin only reaches -90
    // to 90, so a pitch of 120 returns as another triple for the same rotation.
    const float pitch = std::asin(std::clamp(-f.y, -1.f, 1.f));
    const float yaw = std::atan2(f.x, f.z);
    const glm::quat noRoll = glm::angleAxis(yaw, kUp) * glm::angleAxis(pitch, kRight);
    // Undoing yaw and pitch leaves the roll alone, which shows as right's angle in the xy plane.
    const glm::vec3 r = glm::inverse(noRoll) * (q * kRight);
    const float roll = std::atan2(r.y, r.x);
    auto wrap = [](float rad) {
        float deg = std::fmod(glm::degrees(rad), 360.f);
        return deg < 0.f ? deg + 360.f : deg;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

glm::vec3 SlerpVectors(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < kEpsilon || lb < kEpsilon) {
        return a + (b - a) * t;
    }
    const glm::vec3 na = a / la;
    const glm::vec3 nb = b / lb;
    const float angle = std::acos(std::clamp(glm::dot(na, nb), -1.f, 1.f));
    const float length = la + (lb - la) * t;
    if (angle < kEpsilon) {
        return na * length;
    }
    glm::vec3 axis = glm::cross(na, nb);
    if (glm::length(axis) < kEpsilon) {
        // opposite vectors: turn about any axis perpendicular to them
        axis = glm::cross(na, std::abs(na.y) < 0.9f ? kUp : kRight);
    }
    return glm::angleAxis(angle * t, glm::normalize(axis)) * na * length;
}

glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians,
                        float maxLengthDelta) {
    const float lc = glm::length(current);
    const float lt = glm::length(target);
    if (lc < kEpsilon || lt < kEpsilon) {
        return MoveTowards(current, target, maxLengthDelta);
    }
    const glm::vec3 nc = current / lc;
    const glm::vec3 nt = target / lt;
    const float angle = std::acos(std::clamp(glm::dot(nc, nt), -1.f, 1.f));
    const float length = MoveTowards(lc, lt, maxLengthDelta);
    const float step = std::clamp(maxRadians, 0.f, angle);
    if (angle < kEpsilon || step >= angle) {
        return nt * length;
    }
    glm::vec3 axis = glm::cross(nc, nt);
    if (glm::length(axis) < kEpsilon) {
        // opposite vectors: turn about any axis perpendicular to them
        axis = glm::cross(nc, std::abs(nc.y) < 0.9f ? kUp : kRight);
    }
    return glm::angleAxis(step, glm::normalize(axis)) * nc * length;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    // Snapping to the target prevents an overshoot and, at zero distance, a division by zero.
    if (distance <= maxDistance || distance < kEpsilon) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    const float length = glm::length(v);
    // (3, 4, 0) with maxLength 2.5 is scaled by 0.5 to (1.5, 2, 0).
    return length > maxLength && length > 0.f ? v * (maxLength / length) : v;
}

int RoundHalfToEven(float value) {
    // nearbyint follows the current rounding mode; half to even is the default one.
    return static_cast<int>(std::nearbyint(value));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float InverseLerp(float a, float b, float value) {
    // Falling ranges work too: a 10, b 0, value 7.5 gives -2.5 / -10 = 0.25.
    return a == b ? 0.f : Clamp01((value - a) / (b - a));
}

float Clamp01(float value) {
    return std::clamp(value, 0.f, 1.f);
}

}  // namespace engine
