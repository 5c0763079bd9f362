#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class RigidBody;

// Where a contact between two colliders is in its life.
enum class ContactPhase { Enter, Stay, Exit };

// A solid contact as one side sees it, handed to `LogicComponent::OnCollision`.
struct Collision {
    ContactPhase phase = ContactPhase::Enter;  // Enter once, Stay every step while touching, Exit once
    Collider* collider = nullptr;              // the other side; valid for the call only
    RigidBody* rigidBody = nullptr;  // the body the other side moves with, or null when it is static
    Collider* own = nullptr;  // this side's collider (a child collider when it reaches the body's node)
    glm::vec3 point{0.f};     // deepest contact point, world space (zero on Exit)
    glm::vec3 normal{0.f};    // unit, from the other side towards this one (zero on Exit)
    float impulse = 0.f;      // N·s the solver applied along the normal in the last step
};

}  // namespace engine
