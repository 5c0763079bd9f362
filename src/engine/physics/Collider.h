#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
template <class T>
class TypeInfo;

// A shape on a node that takes part in the physics: solid, or a trigger volume that only reports
// overlaps. With a rigid body on its node or an ancestor it moves with that body and its contacts reach
// the body's node too. Without one it is static until its node is moved by code or navigation after a
// physics step; from then on it counts as moving (kinematic), so static trigger volumes hear it. Those
// on the node of a character controller, or below it, are its own volumes: moving from the start, and
// never met by the controller's moves nor in contact with it. The shape is built from the node's scale
// when the collider becomes active; a later scale change needs the collider switched off and on. The
// shape and the Bullet object are kept while the collider is switched off, so that a pooled object
// coming back allocates nothing; a setting changed meanwhile, or another scale, makes a new shape.
class Collider : public LogicComponent {
public:
    Collider();
    ~Collider() override;

    // ---- Settings ------------------------------------------------------------------
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);                       // takes effect at once
    const glm::vec3& Center() const { return _center; }  // offset in the node's own space
    void SetCenter(const glm::vec3& center);             // takes effect at once

    // ---- State ---------------------------------------------------------------------
    bool IsInSimulation() const { return _physics != nullptr; }  // active, enabled and known to Bullet
    RigidBody* AttachedRigidBody() const { return _body; }       // the body it moves with, or null
    glm::vec3 WorldCenter() const;                               // the shape's centre in world space
    glm::quat WorldRotation() const;  // the shape's turn (upright for a controller)
    const std::string& Tag() const;   // its node's tag ("Player", "unit", "Zone" ...)
    bool CompareTag(std::string_view tag) const;

    // ---- Engine callbacks ----------------------------------------------------------
    void OnActivate() final;
    void OnFieldWritten(std::string_view name) override;  // a setting edited live reshapes it at once

protected:
    // The Bullet shape at the given world scale, in the collider's own frame (its centre at the origin).
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
    virtual bool CanBeDynamic() const { return true; }  // false for concave meshes
    void RebuildShape();                                // after a setting of the shape changed

    static void Describe(TypeInfo<Collider>& t);
    friend struct ContentAccess;

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    friend class ContactTracker;
    enum class Home { None, Standalone, BodySolid };

    bool _isTrigger = false;
    glm::vec3 _center{0.f};
    bool _controller = false;  // a character controller's capsule: standalone, moved by its Move

    // Owned Bullet state, managed by PhysicsWorld.
    PhysicsWorld* _physics = nullptr;
    std::unique_ptr<btCollisionShape> _shape;    // also kept while out of the simulation
    glm::vec3 _shapeScale{1.f};                  // the node scale `_shape` was made for
    std::unique_ptr<btCollisionObject> _object;  // when standalone; kept once made
    Home _home = Home::None;
    RigidBody* _body = nullptr;
    int _slot = -1;                  // index in the world's list of colliders
    int _layer = -1;                 // node layer Bullet was last told
    bool _moving = false;            // kinematic without a body: moved by code, or a controller's volume
    bool _stepped = false;           // stepped once where it was placed: a move from now on is motion
    glm::vec3 _syncedPosition{0.f};  // world pose Bullet was last given (standalone)
    glm::quat _syncedRotation{1.f, 0.f, 0.f, 0.f};

    // Who hears its contacts, kept by ContactTracker and rebuilt when the nodes' components change.
    struct ListenerKey {
        std::size_t ownCount = 0;
        const Node* bodyNode = nullptr;
        std::size_t bodyCount = 0;
        std::uint64_t generation = 0;
        bool operator==(const ListenerKey&) const = default;
    };
    std::vector<LogicComponent*> _listeners;
    ListenerKey _listenerKey;
    bool _listenersKnown = false;
};

}  // namespace engine
