/*
 * Answers from a single ray cast down from the node: with the default reach of 10, ground 9 m
 * below counts and ground 11 m below does not.
 */
#include "level/GroundDetect.h"

#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"

bool GroundDetect::OnGround(const glm::vec3&) const {
    return engine::Physics::RaycastAny(GetNode().Position(), -engine::kUp, _reach, _groundLayer);
}

void GroundDetect::Describe(engine::TypeInfo<GroundDetect>& t) {
    t.Field("_groundLayer", &GroundDetect::_groundLayer)
        .Field("_reach", &GroundDetect::_reach)
        .Field("_detectWalkable", &GroundDetect::_detectWalkable);
}
