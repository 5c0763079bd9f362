/*
 * Parks a proxy that leaves the world instead of freeing it: `destroyProxy` ends its pairs, takes
 * it off its stage list and moves its leaf out of reach. `createProxy` finds it again by the
 * object's pointer, moves the leaf to the new box, links it and pairs it. `stage` must stay
 * untouched while a proxy is parked, since it tells which tree holds the leaf. With deferred
 * collision on, both calls go straight to the base class.
 */
#include "engine/physics/ProxyKeepingBroadphase.h"

#include <algorithm>

namespace engine {

namespace {

// A box inside out: every overlap test against it fails, and merged into a parent it adds nothing.
btDbvtVolume Unreachable() {
    // Against a box from 0 to 1 the test 1e18 <= 1 fails; merged with it, min(0, 1e18) = 0 and
    // max(1, -1e18) = 1 leave that box unchanged.
    constexpr btScalar kFar = btScalar(1e18);
    return btDbvtVolume::FromMM(btVector3(kFar, kFar, kFar), btVector3(-kFar, -kFar, -kFar));
}

// Pairs one proxy with every other whose tree leaf overlaps the box it is tested against.
struct PairFinder final : btDbvt::ICollide {
    PairFinder(btDbvtBroadphase& broadphase, btDbvtProxy& proxy) : broadphase(broadphase), proxy(proxy) {}

    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other != &proxy) {
            broadphase.m_paircache->addOverlappingPair(&proxy, other);
            ++broadphase.m_newpairs;
        }
    }

    btDbvtBroadphase& broadphase;
    btDbvtProxy& proxy;
};

}  // namespace

ProxyKeepingBroadphase::~ProxyKeepingBroadphase() {
    for (btDbvtProxy* proxy : _kept) {
        // The base class unlinks as it frees: given null links, it would take the proxy for the
        // head of its list and cut off the others.
        Link(*proxy);
        btDbvtBroadphase::destroyProxy(proxy, nullptr);  // a kept proxy has no pairs to end
    }
}

void ProxyKeepingBroadphase::Link(btDbvtProxy& proxy) {
    // A moving proxy joins the current stage, because its old one may be almost due for the
    // resting tree. A resting proxy keeps STAGECOUNT, which is also the index of its list.
    if (TreeOf(proxy) == 0) {
        proxy.stage = m_stageCurrent;
    }
    btDbvtProxy*& list = m_stageRoots[proxy.stage];
    proxy.links[0] = nullptr;
    proxy.links[1] = list;
    if (list) {
        list->links[0] = &proxy;
    }
    list = &proxy;
}

void ProxyKeepingBroadphase::Unlink(btDbvtProxy& proxy) {
    btDbvtProxy*& list = m_stageRoots[proxy.stage];
    if (proxy.links[0]) {
        proxy.links[0]->links[1] = proxy.links[1];
    } else {
        list = proxy.links[1];
    }
    if (proxy.links[1]) {
        proxy.links[1]->links[0] = proxy.links[0];
    }
    proxy.links[0] = proxy.links[1] = nullptr;
}

void ProxyKeepingBroadphase::FindPairs(btDbvtProxy& proxy) {
    // As a new proxy finds its pairs when the world does not defer them: against both trees, now.
    PairFinder finder(*this, proxy);
    const btDbvtVolume box = proxy.leaf->volume;
    m_sets[0].collideTV(m_sets[0].m_root, box, finder);
    m_sets[1].collideTV(m_sets[1].m_root, box, finder);
}

btBroadphaseProxy* ProxyKeepingBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                       int shapeType, void* userPtr, int collisionFilterGroup,
                                                       int collisionFilterMask, btDispatcher* dispatcher) {
    const auto kept = std::find_if(_kept.begin(), _kept.end(), [userPtr](const btDbvtProxy* proxy) {
        return proxy->m_clientObject == userPtr;
    });
    if (m_deferedcollide || kept == _kept.end()) {
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    }
    btDbvtProxy& proxy = **kept;
    *kept = _kept.back();
    _kept.pop_back();
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    proxy.m_collisionFilterGroup = collisionFilterGroup;
    proxy.m_collisionFilterMask = collisionFilterMask;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    m_sets[TreeOf(proxy)].update(proxy.leaf, box);  // moves the leaf within its tree: no new node
    Link(proxy);
    // Comes last, because the search reads the leaf's new box and the pair cache tests the new
    // filter.
    FindPairs(proxy);
    return &proxy;
}

void ProxyKeepingBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto& proxy = *static_cast<btDbvtProxy*>(absproxy);
    if (m_deferedcollide) {
        btDbvtBroadphase::destroyProxy(&proxy, dispatcher);
        return;
    }
    m_paircache->removeOverlappingPairsContainingProxy(&proxy, dispatcher);
    // Left on a moving stage's list, the proxy would be put into the resting tree with its last
    // real box and meet others again.
    Unlink(proxy);
    btDbvtVolume box = Unreachable();
    m_sets[TreeOf(proxy)].update(proxy.leaf, box);
    _kept.push_back(&proxy);
}

void ProxyKeepingBroadphase::Discard(const void* object, btDispatcher* dispatcher) {
    // The match is by address alone, so a new object at a freed one's address would pick up the
    // old proxy if it were still kept.
    const auto kept = std::find_if(_kept.begin(), _kept.end(), [object](const btDbvtProxy* proxy) {
        return proxy->m_clientObject == object;
    });
    if (kept == _kept.end()) {
        return;
    }
    btDbvtProxy& proxy = **kept;
    *kept = _kept.back();
    _kept.pop_back();
    Link(proxy);
    btDbvtBroadphase::destroyProxy(&proxy, dispatcher);
}

}  // namespace engine
