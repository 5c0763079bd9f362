/*
 * Finds the active camera and turns its node's pose and lens into GL view and projection matrices.
 * The conversions between world, viewport and screen are built on those two matrices, so a change
 * to either shifts picking and projected points together. Matrices are computed anew on each call,
 * and out-of-range lens values are limited when the projection is built, not when they are set.
 */
#include "engine/camera/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

// The world has +z forward and +x right; GL's eye space looks down -z. Mirroring z turns one into
// the other without mirroring the picture.
const glm::mat4 kWorldToEye = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));

}  // namespace

void LensSettings::Describe(TypeInfo<LensSettings>& t) {
    t.Field("FieldOfView", &LensSettings::FieldOfView)
        .Field("OrthographicSize", &LensSettings::OrthographicSize)
        .Field("NearClipPlane", &LensSettings::NearClipPlane)
        .Field("FarClipPlane", &LensSettings::FarClipPlane);
}

// The values are listed in the order LensSettings declares its fields, which the braces depend on.
// `t` is not clamped: 60 to 40 degrees gives 50 at 0.5 and 30 at 1.5.
LensSettings LensSettings::Lerp(const LensSettings& from, const LensSettings& to, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(from.FieldOfView, to.FieldOfView), mix(from.OrthographicSize, to.OrthographicSize),
            mix(from.NearClipPlane, to.NearClipPlane), mix(from.FarClipPlane, to.FarClipPlane)};
}

void Camera::Describe(TypeInfo<Camera>& t) {
    t.Field("_lens", &Camera::_lens)
        .Field("_orthographic", &Camera::_orthographic)
        .Field("_clearColor", &Camera::_clearColor);
}

Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) {
        return nullptr;
    }
    // Asked every frame by the renderer and the UI: the list keeps its room between calls.
    thread_local std::vector<Camera*> cameras;
    // The list outlives the call, so pointers from an earlier frame must be dropped before it is
    // filled again.
    cameras.clear();
    world->FindComponents(cameras);
    for (Camera* camera : cameras) {
        if (camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
    const Node& node = GetNode();
    // The node's scale is left out, so a scaled parent cannot stretch the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1.f), node.Position()) * glm::mat4_cast(node.Rotation());
    // The inverse brings the point into the camera's own axes, then z is mirrored: a point 5 m
    // ahead ends at eye z -5.
    return kWorldToEye * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Near is fixed first because far depends on it: near 0.3 with far 0.1 gives far 0.301. Equal
    // planes would divide by zero in the matrix.
    const float nearPlane = std::max(_lens.NearClipPlane, 1e-3f);
    const float farPlane = std::max(_lens.FarClipPlane, nearPlane + 1e-3f);
    if (_orthographic) {
        const float halfHeight = std::max(_lens.OrthographicSize, 1e-3f);
        const float halfWidth = halfHeight * aspect;
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    // Keeps the half-angle's tangent away from zero and from its blow-up at 180 degrees.
    const float fov = std::clamp(_lens.FieldOfView, 1.f, 179.f);
    return glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = ProjectionMatrix(Screen::Aspect()) * eye;
    // Behind the camera w turns negative; dividing by its size keeps the side a point is on.
    const float w = std::abs(clip.w) > 1e-6f ? std::abs(clip.w) : 1e-6f;
    // Clip x 2 with w 4 lands at 0.75 across the view. A negative z marks a point behind the
    // camera, which x and y alone do not reveal.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = WorldToViewportPoint(world);
    return {viewport.x * static_cast<float>(Screen::Width()),
            viewport.y * static_cast<float>(Screen::Height()), viewport.z};
}

void Camera::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
    // The reverse of the viewport mapping: pixel 1440 of 1920 becomes 0.5.
    const glm::vec2 ndc(screen.x / static_cast<float>(Screen::Width()) * 2.f - 1.f,
                        screen.y / static_cast<float>(Screen::Height()) * 2.f - 1.f);
    const glm::mat4 inverse = glm::inverse(ViewProjection(Screen::Aspect()));
    // The pixel is taken back at GL's near depth -1 and far depth 1. The divide by w must come
    // before subtracting; the same steps serve both projections.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.f, 1.f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.f, 1.f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    origin = glm::vec3(nearPoint);
    direction = glm::normalize(glm::vec3(farPoint - nearPoint));
}

}  // namespace engine
