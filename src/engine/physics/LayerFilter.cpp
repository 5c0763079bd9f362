#include "engine/physics/LayerFilter.h"

namespace engine {

bool LayerFilter::Collides(int groupA, int groupB) const {
    if (!((_masks[LayerOf(groupA)] >> LayerOf(groupB)) & 1u)) {
        return false;
    }
    const Mobility a = MobilityOf(groupA);
    const Mobility b = MobilityOf(groupB);
    if (IsTrigger(groupA) || IsTrigger(groupB)) {
        return a != Mobility::Static || b != Mobility::Static;
    }
    return a == Mobility::Dynamic || b == Mobility::Dynamic;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!Collides(a->m_collisionFilterGroup, b->m_collisionFilterGroup)) {
        return false;
    }
    // Parts of one body (its shape and the trigger volumes that follow it) share a non-zero owner tag.
    const int ownerA = a->m_collisionFilterMask;
    const int ownerB = b->m_collisionFilterMask;
    return ownerA == 0 || ownerA != ownerB;
}

}  // namespace engine
