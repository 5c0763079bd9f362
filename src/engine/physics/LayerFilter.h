#pragma once

#include <array>
#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "engine/physics/RaycastHit.h"

namespace engine {

// Decides which pairs of Bullet objects the broadphase keeps: the collision matrix of node layers, at
// least one side that moves (triggers pair with anything that moves, solids need a dynamic side), and
// never two objects of the same rigid body. Each object's filter group carries what the test needs,
// and its filter mask the tag of the body it belongs to (0 for none): the test reads no object.
class LayerFilter final : public btOverlapFilterCallback {
public:
    enum class Mobility { Static = 0, Kinematic = 1, Dynamic = 2 };

    explicit LayerFilter(const std::array<LayerMask, 32>& masks) : _masks(masks) {}

    // ---- Filter groups -------------------------------------------------------------
    static int Group(int layer, Mobility mobility, bool trigger) {
        return layer | static_cast<int>(mobility) << 5 | (trigger ? 1 << 7 : 0);
    }
    static int LayerOf(int group) { return group & 31; }
    static Mobility MobilityOf(int group) { return static_cast<Mobility>((group >> 5) & 3); }
    static bool IsTrigger(int group) { return (group >> 7) & 1; }

    // ---- Pair test -----------------------------------------------------------------
    bool Collides(int groupA, int groupB) const;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const std::array<LayerMask, 32>& _masks;
};

}  // namespace engine
