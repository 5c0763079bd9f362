#pragma once

#include <vector>

#include "engine/camera/VirtualCamera.h"

namespace engine {

// Sits beside a `Camera` and puts the live virtual camera's pose and lens on it after every frame
// update. When another virtual camera goes live it blends there over `_defaultBlend` seconds (eased
// in and out) from wherever the camera is, mid-blend included; the first one is cut to.
class CameraBrain : public LogicComponent {
public:
    static constexpr int kExecutionOrder = 1000;  // after every virtual camera has moved

    VirtualCamera* LiveCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blendElapsed < _blendDuration; }
    float DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(float seconds) { _defaultBlend = seconds; }

    void PostUpdate() override;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<CameraBrain>& t);

    VirtualCamera* ChooseLive();
    void GoLive(VirtualCamera* next);
    void Apply(const CameraState& state);

    float _defaultBlend = 1.f;  // s [Limit: >= 0]
    Ref<VirtualCamera> _live;
    CameraState _from;
    CameraState _output;
    bool _hasOutput = false;
    float _blendElapsed = 0.f;
    float _blendDuration = 0.f;
    std::vector<VirtualCamera*> _candidates;  // asked every frame: the list keeps its room between frames
};

}  // namespace engine
