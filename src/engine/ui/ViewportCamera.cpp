#include "engine/ui/ViewportCamera.h"

#include "engine/core/World.h"

namespace engine {

glm::vec3 WorldToViewport(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& world) {
    const glm::vec4 eye = view * glm::vec4(world, 1.f);
    const glm::vec4 clip = projection * eye;
    // A point on the camera plane has no screen position; keep it finite rather than divide by zero.
    const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    const glm::vec3 ndc = glm::vec3(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

IViewportCamera* FindFirstCamera(const World& world) {
    return world.FindComponent<IViewportCamera>();
}

}  // namespace engine
