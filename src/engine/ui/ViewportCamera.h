#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Node;
class World;

// What the UI needs of a camera: where a world point shows on the screen. Viewport coordinates run
// from (0, 0) at the bottom left to (1, 1) at the top right; z is the distance in front of the camera
// (negative behind it).
class IViewportCamera {
public:
    virtual ~IViewportCamera() = default;
    virtual glm::vec3 WorldToViewportPoint(const glm::vec3& world) const = 0;
    virtual Node& CameraNode() const = 0;
};

// The projection behind every camera's `WorldToViewportPoint`: `view` maps world to camera space
// (looking down -z), `projection` camera space to clip space.
glm::vec3 WorldToViewport(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& world);

// The first active camera of the world's scenes, or null.
IViewportCamera* FindFirstCamera(const World& world);

}  // namespace engine
