#pragma once

namespace engine {

// Registers the camera rig for content: Camera, VirtualCamera and CameraBrain. Safe to call more than once.
void RegisterCameraTypes();

}  // namespace engine
