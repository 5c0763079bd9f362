#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"

namespace engine {

class CameraGround;
class Node;

// Where a camera stands, where it looks and through which lens: what the rig blends.
struct CameraState {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    LensSettings lens;

    static CameraState Lerp(const CameraState& from, const CameraState& to, float t);
};

// A camera position the rig may cut or blend to: it follows a target at an offset, turns to look at
// another, each with its own damping, and carries a lens. The live one is the active virtual camera
// with the highest priority (the most recently activated wins a tie); a `CameraBrain` on the real
// camera copies it there. Its own node moves as it follows, so its pose is its node's. One that keeps
// to the ground slides its whole pose (position and look point alike, so it never tilts) until its
// perspective view of the ground fits inside the `CameraGround` its follow target stands in.
class VirtualCamera : public LogicComponent {
public:
    static constexpr int kExecutionOrder = 900;  // after the gameplay that moves the targets

    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }

    // ---- Targets -------------------------------------------------------------------
    Node* Follow() const { return _follow.Get(); }
    void SetFollow(Node* target) { _follow = Ref<Node>(target); }
    Node* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Node* target) { _lookAt = Ref<Node>(target); }
    const glm::vec3& FollowOffset() const { return _followOffset; }  // m, world axes, from the follow target
    void SetFollowOffset(const glm::vec3& offset) { _followOffset = offset; }
    const glm::vec3& LookAtOffset() const { return _lookAtOffset; }  // m, world axes, from the look-at target
    void SetLookAtOffset(const glm::vec3& offset) { _lookAtOffset = offset; }

    // ---- Damping: seconds to close most (63 %) of the gap; 0 keeps exactly on target ----
    float PositionDamping() const { return _positionDamping; }
    void SetPositionDamping(float seconds) { _positionDamping = seconds; }
    float RotationDamping() const { return _rotationDamping; }
    void SetRotationDamping(float seconds) { _rotationDamping = seconds; }

    bool KeepsToGround() const { return _keepToGround; }
    void SetKeepToGround(bool keep) { _keepToGround = keep; }

    // ---- Lens ----------------------------------------------------------------------
    LensSettings& Lens() { return _lens; }
    const LensSettings& Lens() const { return _lens; }

    CameraState State() const;
    std::uint64_t ActivationSerial() const { return _activationSerial; }
    void SnapToTargets();  // the next update goes straight to the targets, without damping

    void OnActivate() override;
    void PostUpdate() override;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<VirtualCamera>& t);
    glm::vec3 GroundShift(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& subject);

    int _priority = 10;
    Ref<Node> _follow;
    Ref<Node> _lookAt;
    glm::vec3 _followOffset{0.f, 10.f, -8.5f};
    glm::vec3 _lookAtOffset{0.f};
    float _positionDamping = 0.15f;
    float _rotationDamping = 0.1f;
    LensSettings _lens{40.f, 5.f, 0.3f, 500.f};
    bool _keepToGround = false;
    std::vector<CameraGround*> _grounds;  // this frame's, kept to reuse their storage
    std::uint64_t _activationSerial = 0;
    bool _snap = true;
};

}  // namespace engine
