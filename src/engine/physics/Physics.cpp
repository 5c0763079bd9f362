/*
 * Forwards static calls to the PhysicsWorld service of the current world. Each call looks the
 * service up through Current and keeps no pointer to it, so a change of world needs no reset here.
 * Without a world, queries return a neutral answer quietly, while the two setters log an error and
 * do nothing.
 */
#include "engine/physics/Physics.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Null means no world is running, so each caller must test the result. `caller` only serves the
// message and is unused when `quiet` is set.
PhysicsWorld* Physics::Current(const char* caller, bool quiet) {
    World* world = World::Current();
    if (!world) {
        if (!quiet) {
            LogError(std::string("Physics::") + caller + " needs a running world; there is none");
        }
        return nullptr;
    }
    return &world->Service<PhysicsWorld>();
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* physics = Current("Raycast", true);
    // Without a world the call ends at the null test and `hit` keeps what the caller had in it.
    return physics && physics->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::RaycastAny(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* physics = Current("RaycastAny", true);
    return physics && physics->RaycastAny(origin, direction, maxDistance, mask, triggers);
}

bool Physics::ProbeGround(const glm::vec3& position, RaycastHit& hit, float maxDistance, LayerMask mask) {
    // The direction already has unit length, and going through Raycast brings its handling of a
    // missing world along.
    return Raycast(position, {0.f, -1.f, 0.f}, hit, maxDistance, mask, QueryTriggers::Ignore);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* physics = Current("SphereCast", true);
    return physics && physics->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

std::size_t Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                   LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* physics = Current("OverlapSphere", true);
    // Zero added and `out` untouched when there is no world.
    return physics ? physics->OverlapSphere(center, radius, out, mask, triggers) : 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Not quiet: a setting dropped without a message would be hard to trace later.
    if (PhysicsWorld* physics = Current("IgnoreLayerCollision", false)) {
        physics->IgnoreLayerCollision(a, b, ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* physics = Current("GetIgnoreLayerCollision", true);
    // False without a world, which reads as "these layers collide".
    return physics && physics->IsLayerCollisionIgnored(a, b);
}

int Physics::NameToLayer(std::string_view name) {
    PhysicsWorld* physics = Current("NameToLayer", true);
    return physics ? physics->NameToLayer(name) : -1;
}

std::string Physics::LayerToName(int layer) {
    PhysicsWorld* physics = Current("LayerToName", true);
    return physics ? physics->LayerToName(layer) : std::string();
}

glm::vec3 Physics::Gravity() {
    PhysicsWorld* physics = Current("Gravity", true);
    // The fallback equals the gravity a new PhysicsWorld starts with, so code that asks early
    // computes with the same value.
    return physics ? physics->Gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const glm::vec3& gravity) {
    if (PhysicsWorld* physics = Current("SetGravity", false)) {
        physics->SetGravity(gravity);
    }
}

}  // namespace engine
