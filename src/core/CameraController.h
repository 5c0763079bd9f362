#pragma once

#include <string>
#include <string_view>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Node;
class VirtualCamera;
}  // namespace engine

// The tutorial's camera moment: when a step asks to be looked at, the follow camera turns to it and
// zooms in, holds, goes back to the player and zooms out, with the player's animation held still
// meanwhile. Only the camera's targets and its lens (field of view and orthographic size together)
// are touched; the rig does the moving.
class CameraController : public engine::LogicComponent {
public:
    static constexpr float kDefaultZoomDuration = 0.5f;

    void ShowFtueItem(engine::Node* target);
    void SetCameraTarget(engine::Node* target);  // what the camera follows and looks at
    static float EaseOut(float t) { return 1.f - (1.f - t) * (1.f - t); }

    bool IsShowing() const { return static_cast<bool>(_tour); }
    float OriginalFOV() const { return _originalFOV; }
    float OriginalOrthoSize() const { return _originalOrthoSize; }

    void OnFieldWritten(std::string_view name) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<CameraController>& t);

private:
    engine::Sequence Co_ShowItem();
    // One frame of a zoom: `t` advanced by the frame and the lens set there; returns the new `t`.
    float StepZoom(float t, float fromFOV, float toFOV, float fromOrthoSize, float toOrthoSize) const;
    float Advance(float t) const;
    bool ReportMissingFields() const;
    std::string Where() const;

    engine::Ref<engine::VirtualCamera> _camera;
    engine::Ref<engine::VirtualCamera> _followCamera;
    float _zoomDuration = kDefaultZoomDuration;  // s, each way; 0 or less jumps [Limit: finite]
    float _targetFOV = 35.f;                     // degrees, zoomed in
    float _targetOrthoSize = 5.f;                // zoomed in
    float _holdDelay = 1.f;                      // s looking at the object
    engine::Ref<engine::Node> _playerTransform;  // where the camera returns
    float _originalFOV = 0.f;                    // the unzoomed lens, read from `_camera` at creation
    float _originalOrthoSize = 0.f;
    bool _usable = false;  // `_camera` and `_playerTransform` are set
    engine::SequenceId _tour;
};
