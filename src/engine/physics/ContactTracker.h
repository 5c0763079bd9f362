#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collision.h"

namespace engine {

class Collider;
class LogicComponent;

// Which pairs of colliders touch, step after step, and the callbacks that follow from the change:
// enter and exit once, stay every step in between. Callbacks reach every active logic component on
// each collider's node and on the node of the body it moves with. A collider that leaves the
// simulation (deactivated, disabled, destroyed) ends its contacts at once, so the other side hears
// the exit while the collider still exists; no call ever goes to an inactive or freed component.
class ContactTracker {
public:
    struct Contact {
        Collider* a;  // the side with the smaller instance id
        Collider* b;
        std::uint64_t idA;
        std::uint64_t idB;
        bool trigger;         // a trigger volume takes part: OnContact*, otherwise OnCollision
        glm::vec3 point;      // deepest point, world space
        glm::vec3 normal;     // from b towards a
        float impulse;        // N·s along the normal
        bool heardA = false;  // a's side had its turn at the enter: only then does it hear an exit
        bool heardB = false;
    };

    // ---- One physics step ----------------------------------------------------------
    void BeginStep() { _current.clear(); }
    void Add(const Contact& contact) { _current.push_back(contact); }
    void EndStep();  // compares with the last step and delivers every callback

    // ---- A collider joining --------------------------------------------------------
    // Learns who hears it now, so that its list has its room before the first touch, which comes in
    // the middle of a step (a pooled round is made once and touches many times).
    void Joined(Collider& collider) { (void)Listeners(collider); }

    // ---- A collider leaving --------------------------------------------------------
    void Stopped(const Collider& collider);  // exits to the other side of each of its contacts, now
    void Forget(const Collider& collider);   // drops its contacts without a word

    // ---- Listeners -----------------------------------------------------------------
    void ComponentsDestroyed() { ++_generation; }  // cached listener lists may hold freed components

    // ---- Reading -------------------------------------------------------------------
    bool IsTouching(const Collider& a, const Collider& b) const;
    std::size_t Count() const { return _touching.size(); }

private:
    struct Event {  // one change to deliver
        Contact contact;
        ContactPhase phase;
    };

    void Compare();
    void Deliver(const Event& event);
    void DeliverEnter(const Contact& contact);
    Contact* Find(std::uint64_t idA, std::uint64_t idB);
    // What a delivery asks of both sides before each call.
    enum class Need {
        BothInSimulation,  // enter and stay: both colliders still take part
        Listener,          // an exit at the end of a step: the other side may have switched off meanwhile
        LiveListener,      // an exit because the other side stops now: not to a node on its way out either
    };
    template <class Call>
    void ForEachReceiver(Collider& self, const Collider& other, Need need, Call&& call);
    const std::vector<LogicComponent*>& Listeners(Collider& collider);
    void DeliverTrigger(ContactPhase phase, Collider& self, Collider& other, Need need);
    void DeliverCollision(const Collision& collision, Need need);
    // Takes the collider's contacts out of `_touching`, appending them to `taken` when given.
    void TakeContactsOf(const Collider& collider, std::vector<Contact>* taken);

    std::vector<Contact> _touching;  // after the last step, sorted by (idA, idB)
    std::vector<Contact> _current;   // being gathered
    std::vector<Contact> _previous;  // spare storage for the comparison
    std::vector<Event> _events;
    // The contacts of each collider being stopped, one list per nesting of `Stopped`, kept so that a
    // collider leaving the simulation allocates nothing once the lists have grown.
    std::vector<std::vector<Contact>> _taken;
    std::size_t _stopping = 0;
    std::uint64_t _generation = 0;
};

}  // namespace engine
