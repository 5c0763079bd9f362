#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class Collider;
class Node;
class Scene;
class Sequence;
class World;
struct Collision;
struct SequenceId;

// Something attached to a node: data, a collider, a renderer. Owned by its node.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    Node& GetNode() const { return *_node; }  // the owner; valid for the component's whole life
    Scene& GetScene() const;
    World& GetWorld() const;

    // Convenience lookups on the owner node.
    template <class T>
    T* GetComponent() const;

    std::string TypeName() const;            // the readable C++ type name, for log lines
    bool IsDying() const { return _dying; }  // being freed now, at the end of the frame

    // For a type that derives data from its described fields: `name` was just written. Content that
    // builds the component (a scene load, an instantiation, a clone) calls it once per described field,
    // in the order described, when every field of the new tree is set and before any OnCreate; the
    // debug panel calls it once for the field it set. Types that do not override it cost nothing.
    virtual void OnFieldWritten(std::string_view /*name*/) {}

private:
    friend class Node;
    friend class World;
    Node* _node = nullptr;
    bool _destroyQueued = false;  // queued for the end of the frame
    bool _dying = false;          // being freed now: no longer counts as active
};

// Which per-frame callbacks a component type overrides. Dispatch lists hold only those who do.
enum PhaseFlags : unsigned {
    kPhaseNone = 0,
    kPhaseFixedUpdate = 1u << 0,
    kPhaseUpdate = 1u << 1,
    kPhasePostUpdate = 1u << 2,
};

// A component with an enabled flag and the engine's callbacks. Each callback runs only while the
// component is enabled and its node is active in the tree, in this order: OnCreate once (when first
// active), OnActivate / OnDeactivate at every change, injection, Start once before the first step,
// then every frame FixedUpdate (per physics step), Update, PostUpdate.
class LogicComponent : public Component {
public:
    // Components of types with a lower order run first inside every phase. Shadow it in a type.
    static constexpr int kExecutionOrder = 0;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;  // enabled, node active in the tree, not yet destroyed
    bool HasStarted() const { return _started; }

    // ---- Callbacks ----------------------------------------------------------------
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void PostUpdate() {}
    virtual void OnDestroy() {}  // once, just before the component is freed
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // ---- Contacts (engine/physics), for colliders on this node or a rigid body's child nodes ----
    // `own` is the collider of this side that touches `other`: a node with two colliders hears each of
    // their contacts apart, and a handler that should act once per other collider picks one of its own.
    virtual void OnContactEnter(Collider& /*own*/, Collider& /*other*/) {
    }  // a trigger volume began to overlap
    virtual void OnContactStay(Collider& /*own*/, Collider& /*other*/) {
    }  // every physics step while it overlaps
    virtual void OnContactExit(Collider& /*own*/, Collider& /*other*/) {
    }                                                            // it left, or the other side stopped
    virtual void OnCollision(const Collision& /*collision*/) {}  // a solid contact began, stays or ended

    // ---- Timed sequences (engine/sequence/Sequence.h) --------------------------------
    SequenceId StartSequence(Sequence sequence);  // runs it up to its first wait now; refused when inactive
    void StopSequence(SequenceId id);             // one this component started; it never resumes
    void StopAllSequences();                      // every sequence this component started

private:
    friend class Node;
    friend class World;
    bool _enabled = true;
    bool _created = false;         // OnCreate has run
    bool _activeNotified = false;  // the last activation callback was OnActivate
    bool _started = false;
    bool _stepping = false;  // started, enabled and active: per-frame callbacks run
    int _executionOrder = 0;
    unsigned _phases = kPhaseNone;
    std::uint64_t _serial = 0;    // creation order, ties the execution order
    int _slot[3] = {-1, -1, -1};  // index in each phase list, -1 when not in it
};

// The phases a type overrides, found at compile time: a pointer to an inherited member keeps the
// base class in its type, an overriding one names the override's class.
template <class T>
constexpr unsigned PhasesOf() {
    unsigned phases = kPhaseNone;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (LogicComponent::*)()>) {
        phases |= kPhaseFixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), void (LogicComponent::*)()>) {
        phases |= kPhaseUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::PostUpdate), void (LogicComponent::*)()>) {
        phases |= kPhasePostUpdate;
    }
    return phases;
}

}  // namespace engine
