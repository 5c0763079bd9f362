#pragma once

namespace engine {

// Registers the camera rig for content: Camera, VirtualCamera, CameraBrain and CameraGround. Safe to call
// more than once.
void RegisterCameraTypes();

}  // namespace engine
