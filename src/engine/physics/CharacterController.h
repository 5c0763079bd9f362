#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// Which sides the last `Move` touched. Combine with `&`.
enum CollisionFlags : unsigned {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

// An upright capsule that code moves with `Move`: it slides along walls, climbs steps up to
// `StepOffset` and slopes up to `SlopeLimit`, and knows whether it stands on the ground. It is a
// collider of its own (trigger volumes hear it; bodies that move into it bounce off, while its own moves
// stop at them, as at any solid) and never part of a rigid body. A teleport is: disable, set the node's
// position, enable.
//
// Motion is a sweep-and-slide on Bullet's convex sweeps (an up pass for the step, a side pass that
// slides, a down pass that lands), not Bullet's own kinematic controller, whose behaviour on steps and
// slopes is hard to predict. Gravity is the caller's choice: with `SetUseGravity(true)` every `Move`
// also falls at 9.8 m/s², the fall speed growing over `Time::DeltaTime` and reset on landing.
class CharacterController : public Collider {
public:
    static constexpr float kGravity = -9.8f;  // m/s², applied only when asked for

    CharacterController();

    // ---- Shape and limits ----------------------------------------------------------
    float Radius() const { return _radius; }  // m
    void SetRadius(float radius);             // [Limit: > 0; clamped to 1e-3]
    float Height() const { return _height; }  // m, end to end, at least twice the radius
    void SetHeight(float height);
    float StepOffset() const { return _stepOffset; }  // m, the tallest step it climbs
    void SetStepOffset(float offset);                 // [Limit: 0 .. height - 2·radius]
    float SlopeLimit() const { return _slopeLimit; }  // degrees from level it may walk up
    void SetSlopeLimit(float degrees);                // [Limit: 0 .. 90]
    float SkinWidth() const { return _skinWidth; }    // m kept between the capsule and what it touches
    void SetSkinWidth(float width);                   // [Limit: 1e-4 .. radius / 2]
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);

    // ---- Moving --------------------------------------------------------------------
    // Moves by `displacement` (m, world space) as far as the world allows; nothing while disabled.
    unsigned Move(const glm::vec3& displacement);
    bool IsGrounded() const { return _grounded; }     // the last move ended standing on walkable ground
    unsigned Flags() const { return _flags; }         // CollisionFlags of the last move
    glm::vec3 Velocity() const { return _velocity; }  // m/s the last move achieved
    float FallSpeed() const { return _fallSpeed; }    // m/s downwards gravity has built up

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<CharacterController>& t);

    struct Sweep;
    glm::vec3 SlideAlong(glm::vec3 position, glm::vec3 motion, bool sideways, float edgeHeight,
                         unsigned& flags) const;
    void Drop(glm::vec3& position, float distance, float probe, float edgeHeight, bool& grounded) const;
    float Raise(glm::vec3& position, float distance) const;
    glm::vec3 Depenetrate(glm::vec3 position) const;
    bool SweepTo(const glm::vec3& from, const glm::vec3& to, Sweep& hit) const;
    bool IsWalkable(const glm::vec3& normal) const;
    bool IsStepEdge(const glm::vec3& center, const glm::vec3& touch) const;
    void Place(const glm::vec3& center);

    float _radius = 0.5f;
    float _height = 2.f;
    float _stepOffset = 0.3f;
    float _slopeLimit = 45.f;
    float _skinWidth = 0.02f;
    bool _useGravity = false;
    bool _grounded = false;
    unsigned _flags = kCollidedNone;
    glm::vec3 _velocity{0.f};
    float _fallSpeed = 0.f;
};

}  // namespace engine
