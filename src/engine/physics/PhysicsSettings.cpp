/*
 * Hands the scene's layer asset to the physics world when the component is created; without an
 * asset the current matrix stays.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/content/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PhysicsSettings::Describe(TypeInfo<PhysicsSettings>& t) {
    t.Field("_layers", &PhysicsSettings::_layers);
}

void PhysicsSettings::OnCreate() {
    if (_layers) {
        GetWorld().Service<PhysicsWorld>().ApplyLayers(*_layers);
    }
}

}  // namespace engine
