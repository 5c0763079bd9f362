#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/trigonometric.hpp>

#include "engine/camera/CameraGround.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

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

// How far [lo, hi] must move along one axis to lie inside [min, max]; a span wider than the room is
// centred on it, as the nearest it can come.
float SlideInto(float lo, float hi, float min, float max) {
    if (hi - lo >= max - min) {
        return (min + max - lo - hi) * 0.5f;
    }
    if (lo < min) {
        return min - lo;
    }
    return hi > max ? max - hi : 0.f;
}

constexpr float kMinDescent = 1e-4f;  // a view ray climbing less steeply than this meets no ground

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
        .Field("_lens", &VirtualCamera::_lens)
        .Field("_keepToGround", &VirtualCamera::_keepToGround);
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
    Node* follow = _follow.Get();
    Node* lookAt = _lookAt.Get();
    glm::vec3 wanted = follow ? follow->Position() + _followOffset : node.Position();
    glm::vec3 lookPoint = lookAt ? lookAt->Position() + _lookAtOffset : wanted;
    if (_keepToGround && (follow || lookAt)) {
        const glm::quat rotation = lookPoint != wanted ? LookRotation(lookPoint - wanted) : node.Rotation();
        const glm::vec3 shift =
            GroundShift(wanted, rotation, follow ? follow->Position() : lookAt->Position());
        wanted += shift;
        lookPoint += shift;
    }
    if (follow) {
        const float step = _snap ? 1.f : DampingStep(_positionDamping, dt);
        node.SetPosition(node.Position() + (wanted - node.Position()) * step);
    }
    if (lookAt) {
        const glm::vec3 towards = lookPoint - node.Position();
        if (towards != glm::vec3(0.f)) {
            const float step = _snap ? 1.f : DampingStep(_rotationDamping, dt);
            node.SetRotation(glm::slerp(node.Rotation(), LookRotation(towards), step));
        }
    }
    _snap = false;
}

// The slide on the ground that brings the four corners of the view, as seen from `position` turned
// by `rotation`, inside the ground `subject` stands on; none when it stands on no ground or a corner
// of the view looks above the horizon, which no slide could hide.
glm::vec3 VirtualCamera::GroundShift(const glm::vec3& position, const glm::quat& rotation,
                                     const glm::vec3& subject) {
    _grounds.clear();
    if (World* world = World::Current()) {
        world->FindComponents(_grounds);
    }
    const auto found = std::find_if(_grounds.begin(), _grounds.end(), [&subject](const CameraGround* ground) {
        return ground->GetNode().IsActiveInTree() && ground->Holds(subject);
    });
    if (found == _grounds.end()) {
        return glm::vec3(0.f);
    }
    const CameraGround& ground = **found;
    const float tanY = std::tan(glm::radians(_lens.FieldOfView) * 0.5f);
    const float tanX = tanY * Screen::Aspect();
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const float sx : {-1.f, 1.f}) {
        for (const float sy : {-1.f, 1.f}) {
            const glm::vec3 ray = rotation * glm::vec3(sx * tanX, sy * tanY, 1.f);
            const float drop = ground.Height() - position.y;
            if (ray.y > -kMinDescent || drop >= 0.f) {
                return glm::vec3(0.f);
            }
            const glm::vec3 hit = position + ray * (drop / ray.y);
            lo = glm::min(lo, glm::vec2(hit.x, hit.z));
            hi = glm::max(hi, glm::vec2(hit.x, hit.z));
        }
    }
    const glm::vec2 min = ground.Min();
    const glm::vec2 max = ground.Max();
    return {SlideInto(lo.x, hi.x, min.x, max.x), 0.f, SlideInto(lo.y, hi.y, min.y, max.y)};
}

}  // namespace engine
