#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeInfo;
struct ContentAccess;

// A lens: what a camera sees from where it stands. The camera rig blends these between cameras.
struct LensSettings {
    float FieldOfView = 60.f;      ///< Vertical, in degrees. [Limit: 1 .. 179]
    float OrthographicSize = 5.f;  ///< Half the view's height in metres when orthographic. [Limit: > 0]
    float NearClipPlane = 0.3f;    ///< m. [Limit: > 0]
    float FarClipPlane = 500.f;    ///< m. [Limit: > NearClipPlane]

    static LensSettings Lerp(const LensSettings& from, const LensSettings& to, float t);
    static void Describe(TypeInfo<LensSettings>& t);
};

// What the renderer draws the scene from: the node's position and rotation (looking along its
// forward, +z) and a lens. Screen positions are pixels from the bottom left; viewport positions run
// from 0 to 1 across the screen, with z the distance in front of the camera.
class Camera : public LogicComponent {
public:
    // The camera the game means when it says "the camera": the first active one found, or null.
    static Camera* Main();

    const LensSettings& Lens() const { return _lens; }
    void SetLens(const LensSettings& lens) { _lens = lens; }
    float FieldOfView() const { return _lens.FieldOfView; }
    void SetFieldOfView(float degrees) { _lens.FieldOfView = degrees; }
    float OrthographicSize() const { return _lens.OrthographicSize; }
    void SetOrthographicSize(float size) { _lens.OrthographicSize = size; }
    bool IsOrthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    const Color& ClearColor() const { return _clearColor; }
    void SetClearColor(const Color& color) { _clearColor = color; }

    // ---- Matrices (GL clip space) ----------------------------------------------------
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;  // aspect = width / height
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    // ---- Conversions, for the screen's current size ------------------------------------
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The ray through a screen pixel: origin on the near plane, unit direction.
    void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<Camera>& t);

    LensSettings _lens;
    bool _orthographic = false;
    Color _clearColor{0.08f, 0.09f, 0.16f, 1.f};  // a night sky
};

}  // namespace engine
