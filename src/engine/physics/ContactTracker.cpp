#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

bool Before(const ContactTracker::Contact& x, const ContactTracker::Contact& y) {
    return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
}

bool SamePair(const ContactTracker::Contact& x, const ContactTracker::Contact& y) {
    return x.idA == y.idA && x.idB == y.idB;
}

// A node hears of a contact while it is active in a running scene; one being torn down hears nothing,
// and one on its way out hears nothing of a contact the other side ends by stopping.
bool MayHear(const Node& node, bool stopping) {
    if (!node.IsActiveInTree() || node.GetScene().IsUnloadQueued()) {
        return false;
    }
    return !stopping || !node.IsDestroyQueued();
}

// The logic components of a node that may listen: every one but the physics parts themselves.
void AddListeners(const Node& node, std::vector<LogicComponent*>& out) {
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* logic = dynamic_cast<LogicComponent*>(&node.ComponentAt(i));
        if (logic && !dynamic_cast<Collider*>(logic) && !dynamic_cast<RigidBody*>(logic)) {
            out.push_back(logic);
        }
    }
}

Collision SideOf(const ContactTracker::Contact& contact, ContactPhase phase, bool sideA) {
    Collision collision;
    collision.phase = phase;
    collision.own = sideA ? contact.a : contact.b;
    collision.collider = sideA ? contact.b : contact.a;
    collision.rigidBody = collision.collider->AttachedRigidBody();
    if (phase != ContactPhase::Exit) {
        collision.point = contact.point;
        collision.normal = sideA ? contact.normal : -contact.normal;
        collision.impulse = contact.impulse;
    }
    return collision;
}

}  // namespace

// ---- Delivery -------------------------------------------------------------------------------

const std::vector<LogicComponent*>& ContactTracker::Listeners(Collider& collider) {
    // Components come and go only through their nodes' lists, and none is freed without the world
    // saying so first: the counts, the body and the generation of destructions tell when to look again.
    const Node& own = collider.GetNode();
    const Node* bodyNode = collider.AttachedRigidBody() ? &collider.AttachedRigidBody()->GetNode() : nullptr;
    bodyNode = bodyNode == &own ? nullptr : bodyNode;
    const Collider::ListenerKey key{own.ComponentCount(), bodyNode, bodyNode ? bodyNode->ComponentCount() : 0,
                                    _generation};
    if (!collider._listenersKnown || !(collider._listenerKey == key)) {
        collider._listeners.clear();
        AddListeners(own, collider._listeners);
        if (bodyNode) {
            AddListeners(*bodyNode, collider._listeners);
        }
        collider._listenerKey = key;
        collider._listenersKnown = true;
    }
    return collider._listeners;
}

// Calls `call` on every active listener of the collider's node and of its body's node, while the
// contact is still on (a handler may switch either side off halfway).
template <class Call>
void ContactTracker::ForEachReceiver(Collider& self, const Collider& other, Need need, Call&& call) {
    // A handler that adds a component makes the next delivery rebuild the cached list, so this one
    // walks a copy (on the stack for the usual few).
    const std::vector<LogicComponent*>& cached = Listeners(self);
    constexpr std::size_t kOnStack = 8;
    LogicComponent* few[kOnStack];
    std::vector<LogicComponent*> many;
    LogicComponent* const* listeners = few;
    const std::size_t count = cached.size();
    if (count <= kOnStack) {
        std::copy(cached.begin(), cached.end(), few);
    } else {
        many = cached;
        listeners = many.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (need == Need::BothInSimulation && !(self.IsInSimulation() && other.IsInSimulation())) {
            return;
        }
        LogicComponent& receiver = *listeners[i];
        if (receiver.IsActiveAndEnabled() && MayHear(receiver.GetNode(), need == Need::LiveListener)) {
            call(receiver);
        }
    }
}

void ContactTracker::DeliverTrigger(ContactPhase phase, Collider& self, Collider& other, Need need) {
    ForEachReceiver(self, other, need, [&](LogicComponent& receiver) {
        switch (phase) {
            case ContactPhase::Enter:
                Guarded(receiver, "OnContactEnter", [&] { receiver.OnContactEnter(self, other); });
                break;
            case ContactPhase::Stay:
                Guarded(receiver, "OnContactStay", [&] { receiver.OnContactStay(self, other); });
                break;
            case ContactPhase::Exit:
                Guarded(receiver, "OnContactExit", [&] { receiver.OnContactExit(self, other); });
                break;
        }
    });
}

void ContactTracker::DeliverCollision(const Collision& collision, Need need) {
    ForEachReceiver(*collision.own, *collision.collider, need, [&](LogicComponent& receiver) {
        Guarded(receiver, "OnCollision", [&] { receiver.OnCollision(collision); });
    });
}

// ---- Steps ------------------------------------------------------------------------------------

void ContactTracker::EndStep() {
    std::sort(_current.begin(), _current.end(),
              [](const Contact& x, const Contact& y) { return Before(x, y); });
    _current.erase(std::unique(_current.begin(), _current.end(), SamePair), _current.end());
    Compare();
    _previous.swap(_touching);
    _touching.swap(_current);
    // Handlers may switch colliders off, which ends their contacts in `_touching` at once; the list of
    // events stays as it is and each delivery checks that both sides are still there.
    for (const Event& event : _events) {
        Deliver(event);
    }
    _events.clear();
}

void ContactTracker::Compare() {
    _events.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < _touching.size() || j < _current.size()) {
        if (j == _current.size() || (i < _touching.size() && Before(_touching[i], _current[j]))) {
            _events.push_back({_touching[i++], ContactPhase::Exit});
        } else if (i == _touching.size() || Before(_current[j], _touching[i])) {
            _events.push_back({_current[j++], ContactPhase::Enter});
        } else {
            _current[j].heardA = _touching[i].heardA;
            _current[j].heardB = _touching[i].heardB;
            _events.push_back({_current[j++], ContactPhase::Stay});
            ++i;
        }
    }
}

ContactTracker::Contact* ContactTracker::Find(std::uint64_t idA, std::uint64_t idB) {
    Contact key{};
    key.idA = idA;
    key.idB = idB;
    auto found = std::lower_bound(_touching.begin(), _touching.end(), key, Before);
    return found != _touching.end() && SamePair(*found, key) ? &*found : nullptr;
}

void ContactTracker::Deliver(const Event& event) {
    const Contact& contact = event.contact;
    if (event.phase == ContactPhase::Enter) {
        DeliverEnter(contact);
        return;
    }
    const Need need = event.phase == ContactPhase::Exit ? Need::Listener : Need::BothInSimulation;
    if (need == Need::BothInSimulation && !(contact.a->IsInSimulation() && contact.b->IsInSimulation())) {
        return;
    }
    const bool toA = need == Need::BothInSimulation || contact.heardA;
    const bool toB = need == Need::BothInSimulation || contact.heardB;
    if (contact.trigger) {
        if (toA) {
            DeliverTrigger(event.phase, *contact.a, *contact.b, need);
        }
        if (toB) {
            DeliverTrigger(event.phase, *contact.b, *contact.a, need);
        }
    } else {
        if (toA) {
            DeliverCollision(SideOf(contact, event.phase, true), need);
        }
        if (toB) {
            DeliverCollision(SideOf(contact, event.phase, false), need);
        }
    }
}

void ContactTracker::DeliverEnter(const Contact& contact) {
    // Side by side, each marked before its turn: a handler that ends the contact halfway sends the exit
    // only to the side that already heard the enter, and the other side then hears neither.
    for (const bool sideA : {true, false}) {
        Contact* entry = Find(contact.idA, contact.idB);
        if (!entry || !contact.a->IsInSimulation() || !contact.b->IsInSimulation()) {
            return;
        }
        (sideA ? entry->heardA : entry->heardB) = true;
        if (contact.trigger) {
            DeliverTrigger(ContactPhase::Enter, sideA ? *contact.a : *contact.b,
                           sideA ? *contact.b : *contact.a, Need::BothInSimulation);
        } else {
            DeliverCollision(SideOf(contact, ContactPhase::Enter, sideA), Need::BothInSimulation);
        }
    }
}

void ContactTracker::TakeContactsOf(const Collider& collider, std::vector<Contact>* taken) {
    std::erase_if(_touching, [&](const Contact& contact) {
        const bool involved = contact.a == &collider || contact.b == &collider;
        if (involved && taken) {
            taken->push_back(contact);
        }
        return involved;
    });
}

void ContactTracker::Stopped(const Collider& collider) {
    // Taken out first: a handler that switches off another collider changes `_touching` again, and
    // stops that one inside this call, on the next of the kept lists.
    const std::size_t level = _stopping++;
    if (_taken.size() == level) {
        _taken.emplace_back();
    }
    _taken[level].clear();
    TakeContactsOf(collider, &_taken[level]);
    for (std::size_t i = 0; i < _taken[level].size(); ++i) {
        const Contact contact = _taken[level][i];
        const bool leavingIsA = contact.a == &collider;
        Collider& stays = leavingIsA ? *contact.b : *contact.a;
        Collider& leaves = leavingIsA ? *contact.a : *contact.b;
        if (!stays.IsInSimulation() || !(leavingIsA ? contact.heardB : contact.heardA)) {
            continue;
        }
        if (contact.trigger) {
            DeliverTrigger(ContactPhase::Exit, stays, leaves, Need::LiveListener);
        } else {
            DeliverCollision(SideOf(contact, ContactPhase::Exit, !leavingIsA), Need::LiveListener);
        }
    }
    --_stopping;
}

void ContactTracker::Forget(const Collider& collider) {
    TakeContactsOf(collider, nullptr);
}

bool ContactTracker::IsTouching(const Collider& a, const Collider& b) const {
    Contact key{};
    key.idA = std::min(a.InstanceId(), b.InstanceId());
    key.idB = std::max(a.InstanceId(), b.InstanceId());
    return std::binary_search(_touching.begin(), _touching.end(), key, Before);
}

}  // namespace engine
