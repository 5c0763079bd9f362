#pragma once

#include <cstddef>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

// Bullet's tree broadphase, keeping the proxy of an object that leaves the world until that same
// object comes back. Pooled rounds and switched-off colliders leave and return all the time, and a new
// proxy each time takes a proxy and a tree node from the heap. A kept proxy stays in its tree with a
// box whose corners are swapped, which no box, ray or pair test ever meets; it is off the lists that
// move proxies between the moving and the resting tree, and has no pairs. Whoever frees an object
// for good calls `Discard`, so its kept proxy goes too.
class ProxyKeepingBroadphase final : public btDbvtBroadphase {
public:
    ProxyKeepingBroadphase() = default;
    ~ProxyKeepingBroadphase() override;
    ProxyKeepingBroadphase(const ProxyKeepingBroadphase&) = delete;
    ProxyKeepingBroadphase& operator=(const ProxyKeepingBroadphase&) = delete;

    // ---- Bullet's calls ------------------------------------------------------------
    // The object's kept proxy when it has one, given the new box and filter and its pairs found as a
    // new proxy's are; otherwise a new proxy.
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;  // keeps it

    // ---- Objects freed -------------------------------------------------------------
    void Discard(const void* object, btDispatcher* dispatcher);  // frees its kept proxy, if any
    std::size_t KeptCount() const { return _kept.size(); }

private:
    static int TreeOf(const btDbvtProxy& proxy) { return proxy.stage == STAGECOUNT ? 1 : 0; }
    void Link(btDbvtProxy& proxy);    // onto the stage list of its tree
    void Unlink(btDbvtProxy& proxy);  // off it
    void FindPairs(btDbvtProxy& proxy);

    std::vector<btDbvtProxy*> _kept;
};

}  // namespace engine
