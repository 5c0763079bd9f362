#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/content/TypeInfo.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

std::uint64_t NextActivationSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// The share of the remaining gap a damped follower closes in `dt` seconds: frame-rate independent.
float DampingStep(float dampingSeconds, float dt) {
    return dampingSeconds <= 0.f ? 1.f : 1.f - std::exp(-dt / dampingSeconds);
}

}  // namespace

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
    return {from.position + (to.position - from.position) * t, glm::slerp(from.rotation, to.rotation, t),
            LensSettings::Lerp(from.lens, to.lens, t)};
}

void VirtualCamera::Describe(TypeInfo<VirtualCamera>& t) {
    t.Field("_priority", &VirtualCamera::_priority)
        .Field("_follow", &VirtualCamera::_follow)
        .Field("_lookAt", &VirtualCamera::_lookAt)
        .Field("_followOffset", &VirtualCamera::_followOffset)
        .Field("_lookAtOffset", &VirtualCamera::_lookAtOffset)
        .Field("_positionDamping", &VirtualCamera::_positionDamping)
        .Field("_rotationDamping", &VirtualCamera::_rotationDamping)
        .Field("_lens", &VirtualCamera::_lens);
}

CameraState VirtualCamera::State() const {
    return {GetNode().Position(), GetNode().Rotation(), _lens};
}

void VirtualCamera::SnapToTargets() {
    _snap = true;
}

void VirtualCamera::OnActivate() {
    _activationSerial = NextActivationSerial();
    _snap = true;
}

void VirtualCamera::PostUpdate() {
    Node& node = GetNode();
    const float dt = Time::DeltaTime();
    if (Node* follow = _follow.Get()) {
        const glm::vec3 wanted = follow->Position() + _followOffset;
        const float step = _snap ? 1.f : DampingStep(_positionDamping, dt);
        node.SetPosition(node.Position() + (wanted - node.Position()) * step);
    }
    if (Node* lookAt = _lookAt.Get()) {
        const glm::vec3 towards = lookAt->Position() + _lookAtOffset - node.Position();
        if (towards != glm::vec3(0.f)) {
            const float step = _snap ? 1.f : DampingStep(_rotationDamping, dt);
            node.SetRotation(glm::slerp(node.Rotation(), LookRotation(towards), step));
        }
    }
    _snap = false;
}

}  // namespace engine
