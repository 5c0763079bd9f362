#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/RaycastHit.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btPersistentManifold;

namespace engine {

class CharacterController;
class Collider;
class ProxyKeepingBroadphase;
class RigidBody;
struct PhysicsLayers;

// The world's physics on Bullet: every active collider, rigid body and character controller, stepped
// once per fixed step right after FixedUpdate. A step syncs nodes moved by code into Bullet, simulates
// one fixed step, writes moved bodies back to their nodes and then delivers the contact callbacks.
// Made on first use by `World::Service<PhysicsWorld>()`; game code reaches it through `Physics`.
class PhysicsWorld final : public FrameSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // ---- Settings ------------------------------------------------------------------
    glm::vec3 Gravity() const;  // m/s², (0, -9.81, 0) at the start
    void SetGravity(const glm::vec3& gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore = true);  // both directions; layers [0, 31]
    bool IsLayerCollisionIgnored(int a, int b) const;
    LayerMask CollisionMask(int layer) const { return _layerMasks[LayerIndex(layer)]; }
    // The whole matrix and the layer names from content: every pair collides but the ones it ignores.
    void ApplyLayers(const PhysicsLayers& layers);
    int NameToLayer(std::string_view name) const;  // -1 for a name no layer has
    std::string LayerToName(int layer) const;      // "" for a layer without a name

    // ---- Queries (see `Physics` for what each means) -------------------------------
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask mask, QueryTriggers triggers) const;
    bool RaycastAny(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                    QueryTriggers triggers) const;
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance, LayerMask mask, QueryTriggers triggers) const;
    std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                              LayerMask mask, QueryTriggers triggers) const;
    bool IsTouching(const Collider& a, const Collider& b) const { return _contacts.IsTouching(a, b); }

    // ---- Counts, for tests and the debug panel ------------------------------------
    std::size_t ColliderCount() const { return _colliders.size(); }
    std::size_t BodyCount() const { return _bodies.size(); }
    std::size_t ContactCount() const { return _contacts.Count(); }

    // ---- Frame system --------------------------------------------------------------
    void Step(FramePhase phase) override;
    void OnComponentStopped(LogicComponent& component) override;
    void OnObjectDestroyed(Object& object) override;

    // ---- Called by the physics components ------------------------------------------
    void Add(Collider& collider);
    void Add(RigidBody& body);
    void RebuildShape(Collider& collider);  // its shape or trigger flag changed
    void RebuildBody(RigidBody& body);      // its kind changed
    btDiscreteDynamicsWorld& Dynamics() const { return *_dynamics; }
    float FixedStep() const { return _world.Config().fixedDeltaTime; }
    static Collider* ColliderOf(const btCollisionObject& object, int child);  // child: compound index
    void UpdateBounds(btCollisionObject& object) const;  // after a controller moved its capsule

private:
    static int LayerIndex(int layer);

    void Remove(Collider& collider);
    void Remove(RigidBody& body);
    void PlaceCollider(Collider& collider);   // into its body or standalone
    void DetachCollider(Collider& collider);  // out of Bullet, keeping its shape
    void AddStandalone(Collider& collider, RigidBody* follows);
    void StartMoving(Collider& collider);
    void AssembleBody(RigidBody& body);  // shape, mass and flags from its colliders
    void InsertBody(RigidBody& body);
    RigidBody* OwnerBody(const Collider& collider) const;
    void RefreshPairs(btCollisionObject& object);  // drops its pairs and finds them again
    void RefreshAllPairs();
    void SetLayerPair(int a, int b, bool collide);
    void SetLayer(btCollisionObject& object, int layer);

    void SyncIn();
    void SyncOut();
    void GatherContacts();
    void GatherContact(const btPersistentManifold& manifold, bool trigger);

    World& _world;
    std::unique_ptr<btCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<ProxyKeepingBroadphase> _broadphase;
    std::unique_ptr<btConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::array<LayerMask, 32> _layerMasks;
    std::map<int, std::string> _layerNames;
    std::vector<Collider*> _colliders;  // every collider in the simulation
    std::vector<RigidBody*> _bodies;
    std::vector<Collider*> _joining;  // scratch of `Add`: the colliders below a body coming in
    std::vector<Collider*> _leaving;  // scratch of `Remove`: the colliders of a body going out
    ContactTracker _contacts;
};

}  // namespace engine
