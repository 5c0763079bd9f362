#include "core/CameraController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/GameplayEvents.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

// The unzoomed lens is the camera's as the scene built it: content is never edited while it runs,
// so the moment the component comes to life is the moment its values were last edited.
void CameraController::OnCreate() {
    _usable = ReportMissingFields();
    if (const engine::VirtualCamera* camera = _camera.Get()) {
        _originalFOV = camera->Lens().FieldOfView;
        _originalOrthoSize = camera->Lens().OrthographicSize;
    }
}

void CameraController::OnActivate() {
    GameplayEvents::FtueCameraEvent.Subscribe(this, &CameraController::ShowFtueItem);
}

void CameraController::OnDeactivate() {
    GameplayEvents::FtueCameraEvent.Unsubscribe(this, &CameraController::ShowFtueItem);
    _tour = {};
}

void CameraController::ShowFtueItem(engine::Node* target) {
    if (!_usable) {
        return;
    }
    StopSequence(_tour);
    SetCameraTarget(target);
    _tour = StartSequence(Co_ShowItem());
}

void CameraController::SetCameraTarget(engine::Node* target) {
    if (engine::VirtualCamera* camera = _camera.Get()) {
        camera->SetFollow(target);
        camera->SetLookAt(target);
    }
}

// Both zooms run in this one sequence: a zoom of its own would be one more sequence, made on the heap
// as the hold ends.
engine::Sequence CameraController::Co_ShowItem() {
    GameplayEvents::SendPauseEvent(false);
    float t = 0.f;
    do {
        t = StepZoom(t, _originalFOV, _targetFOV, _originalOrthoSize, _targetOrthoSize);
        co_await engine::NextFrame();
    } while (t <= 1.f);
    co_await engine::Wait(_holdDelay);
    SetCameraTarget(_playerTransform.Get());
    t = 0.f;
    do {
        t = StepZoom(t, _targetFOV, _originalFOV, _targetOrthoSize, _originalOrthoSize);
        co_await engine::NextFrame();
    } while (t <= 1.f);
    _tour = {};
    GameplayEvents::SendPauseEvent(true);
}

// The ease takes t no further than 1: past it the curve falls again, and the frame that overshoots
// would leave the lens short of its end. The zoom's loop still tests the raw t, which a clamp would
// keep at 1 for ever.
float CameraController::StepZoom(float t, float fromFOV, float toFOV, float fromOrthoSize,
                                 float toOrthoSize) const {
    t = Advance(t);
    const float e = EaseOut(std::min(t, 1.f));
    if (engine::VirtualCamera* camera = _camera.Get()) {
        camera->Lens().FieldOfView = std::lerp(fromFOV, toFOV, e);
        camera->Lens().OrthographicSize = std::lerp(fromOrthoSize, toOrthoSize, e);
    }
    return t;
}

float CameraController::Advance(float t) const {
    if (!(_zoomDuration > 0.f)) {
        return std::numeric_limits<float>::infinity();
    }
    return t + engine::Time::DeltaTime() / _zoomDuration;
}

// Without its camera or its way back the moment is left out, rather than stranding the camera on a
// step or holding the player's animation.
bool CameraController::ReportMissingFields() const {
    if (!_camera) {
        engine::LogError(Where() + "_camera is not set; the tutorial shows nothing with the camera");
    }
    if (!_playerTransform) {
        engine::LogError(Where() + "_playerTransform is not set; the tutorial shows nothing with the camera");
    }
    return _camera && _playerTransform;
}

// A zoom of no finite length would never end, or fill the lens with NaN: it zooms at once instead.
void CameraController::OnFieldWritten(std::string_view name) {
    if (name == "_zoomDuration" && !std::isfinite(_zoomDuration)) {
        engine::LogError(Where() + "_zoomDuration is " + std::to_string(_zoomDuration) +
                         ", not a finite number of seconds; the camera zooms at once");
        _zoomDuration = 0.f;
    }
}

std::string CameraController::Where() const {
    const std::string& file = GetScene().SourcePath();
    return (file.empty() ? "scene " + GetScene().Name() : file) + ": CameraController on node '" +
           GetNode().Path() + "': ";
}

void CameraController::Describe(engine::TypeInfo<CameraController>& t) {
    t.Field("_camera", &CameraController::_camera)
        .Field("_followCamera", &CameraController::_followCamera)
        .Field("_zoomDuration", &CameraController::_zoomDuration)
        .Field("_targetFOV", &CameraController::_targetFOV)
        .Field("_targetOrthoSize", &CameraController::_targetOrthoSize)
        .Field("_holdDelay", &CameraController::_holdDelay)
        .Field("_playerTransform", &CameraController::_playerTransform);
}
