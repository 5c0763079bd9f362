#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsWorld;

// The running world's physics, through static calls as game code expects. Each call goes to
// `World::Current()`'s PhysicsWorld; with no world running, queries find nothing and settings are
// refused with a message. Queries see the colliders as Bullet has them: nodes moved by code since the
// last physics step are seen where they were then, like the contacts.
class Physics {
public:
    static constexpr float kDefaultMaxDistance = 10000.f;  // m, how far a query reaches when not told

    // ---- Rays ----------------------------------------------------------------------
    // The nearest hit along the ray. `direction` need not be unit length (a zero one hits nothing).
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kDefaultMaxDistance, LayerMask mask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    // Whether anything at all lies on the ray; stops at the first hit found, which is not always the nearest.
    static bool RaycastAny(const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance = kDefaultMaxDistance, LayerMask mask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    // Straight down from `position` to the first solid within `maxDistance`: what stands below.
    static bool ProbeGround(const glm::vec3& position, RaycastHit& hit, float maxDistance,
                            LayerMask mask = kAllLayers);

    // ---- Spheres -------------------------------------------------------------------
    // The first hit of a sphere swept along the ray; shapes it already overlaps at the start may be missed.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = kDefaultMaxDistance, LayerMask mask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider overlapping the sphere, appended to `out` once each; returns how many were added.
    static std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                     LayerMask mask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);

    // ---- Settings ------------------------------------------------------------------
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);  // layers [0, 31], both ways
    static bool GetIgnoreLayerCollision(int a, int b);
    static int NameToLayer(std::string_view name);  // as the scene's PhysicsSettings named it; -1 if none
    static std::string LayerToName(int layer);      // "" for a layer without a name
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);  // m/s²

private:
    static PhysicsWorld* Current(const char* caller, bool quiet);
};

}  // namespace engine
