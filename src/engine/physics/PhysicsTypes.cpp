/*
 * Ties each physics type to the name that content uses for it. Seven are components and go through
 * RegisterComponentType; PhysicsLayers is plain data and goes through RegisterAssetType. Content
 * refers to these strings, so changing one breaks the files that use it, while renaming the C++
 * class does not.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterComponentType<BoxCollider>("BoxCollider");
    RegisterComponentType<SphereCollider>("SphereCollider");
    RegisterComponentType<CapsuleCollider>("CapsuleCollider");
    RegisterComponentType<MeshCollider>("MeshCollider");
    RegisterComponentType<RigidBody>("RigidBody");
    RegisterComponentType<CharacterController>("CharacterController");
    RegisterComponentType<PhysicsSettings>("PhysicsSettings");
    RegisterAssetType<PhysicsLayers>("PhysicsLayers");
}

}  // namespace engine
