#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class RigidBody;

// Which layers a query sees: bit n stands for node layer n.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

// What a ray or a sphere cast hit.
struct RaycastHit {
    glm::vec3 point{0.f};            // on the surface, world space
    glm::vec3 normal{0.f};           // unit surface normal at the point, towards the query's origin side
    float distance = 0.f;            // m from the origin along the direction
    Collider* collider = nullptr;    // valid until the collider is destroyed; keep a Ref across frames
    RigidBody* rigidBody = nullptr;  // the body the collider moves with, or null
};

}  // namespace engine
