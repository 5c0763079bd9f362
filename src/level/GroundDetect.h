#pragma once

#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/physics/RaycastHit.h"

// A ground probe for the movement controller, placed where the character is about to step: is there
// ground of the ground layers straight below it?
class GroundDetect : public engine::LogicComponent {
public:
    // True when a ray from the probe's own position straight down, at most _reach long, hits the
    // ground layers. `position` only places the debug ray, it does not move the test.
    bool OnGround(const glm::vec3& position) const;

    engine::LayerMask GroundLayer() const { return _groundLayer; }
    void SetGroundLayer(engine::LayerMask mask) { _groundLayer = mask; }
    float Reach() const { return _reach; }
    void SetReach(float reach) { _reach = reach; }

    static void Describe(engine::TypeInfo<GroundDetect>& t);

private:
    engine::LayerMask _groundLayer = engine::kAllLayers;  // layers that count as ground
    float _reach = 10.f;                                  // m below the probe. [Limit: >= 0]
    bool _detectWalkable = true;                          // kept for the editor; the test ignores it
};
