/*
 * Picks one virtual camera per update and moves this node, and the lens of a Camera beside it, to
 * that camera's state. A change of choice starts a timed blend from the last output. With no
 * candidate the last pose simply stays.
 */
#include "engine/camera/CameraBrain.h"

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

void CameraBrain::Describe(TypeInfo<CameraBrain>& t) {
    t.Field("_defaultBlend", &CameraBrain::_defaultBlend);
}

VirtualCamera* CameraBrain::ChooseLive() {
    _candidates.clear();
    GetWorld().FindComponents(_candidates);
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : _candidates) {
        if (!camera->IsActiveAndEnabled()) {
            continue;
        }
        // Highest priority wins; between equals, the one with the larger activation serial.
        if (!best || camera->Priority() > best->Priority() ||
            (camera->Priority() == best->Priority() &&
             camera->ActivationSerial() > best->ActivationSerial())) {
            best = camera;
        }
    }
    return best;
}

void CameraBrain::GoLive(VirtualCamera* next) {
    _live = Ref<VirtualCamera>(next);
    _blendElapsed = 0.f;
    // The first camera ever shown cuts in, as there is no output to blend from.
    _blendDuration = _hasOutput && next ? _defaultBlend : 0.f;
    // Taking the output, not the old camera's state, lets a change in mid-blend go on without a
    // jump.
    _from = _output;
}

void CameraBrain::PostUpdate() {
    VirtualCamera* next = ChooseLive();
    if (next != _live.Get()) {
        GoLive(next);
    }
    if (!next) {
        return;
    }
    const CameraState target = next->State();
    if (IsBlending()) {
        _blendElapsed += Time::DeltaTime();
        const float t = std::min(_blendElapsed / _blendDuration, 1.f);
        // Smoothstep eases both ends: t 0.25 gives about 0.16. The target is read anew each
        // update, so the blend follows a moving camera.
        Apply(CameraState::Lerp(_from, target, t * t * (3.f - 2.f * t)));
    } else {
        Apply(target);
    }
}

void CameraBrain::Apply(const CameraState& state) {
    _output = state;
    _hasOutput = true;
    GetNode().SetPosition(state.position);
    GetNode().SetRotation(state.rotation);
    if (Camera* camera = GetComponent<Camera>()) {
        camera->SetLens(state.lens);
    }
}

}  // namespace engine
