/*
 * Ties each camera component type to the name content uses for it, so changing a string breaks
 * files that use it.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraGround.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

void RegisterCameraTypes() {
    RegisterComponentType<Camera>("Camera");
    RegisterComponentType<VirtualCamera>("VirtualCamera");
    RegisterComponentType<CameraBrain>("CameraBrain");
    RegisterComponentType<CameraGround>("CameraGround");
}

}  // namespace engine
