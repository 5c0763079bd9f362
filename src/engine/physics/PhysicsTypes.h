#pragma once

namespace engine {

// Registers the physics components under their names for content: BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, RigidBody, CharacterController, PhysicsSettings; and the data asset
// type PhysicsLayers. Safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace engine
