/*
 * Keeps a scene node and its slot in a Detour crowd in step. OnActivate clamps the settings and
 * registers with NavigationWorld; Join then takes a slot in a crowd and Leave gives it back, and
 * `_crowd` and `_index` are set and cleared together by these two. A destination is snapped to the
 * surface and handed to the crowd, after which DriveNode copies the simulated position to the node
 * and CheckArrival decides when to stop steering. The wanted destination outlives a Leave, so the
 * next Join asks for the path again.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

namespace {

constexpr float kMinSize = 0.01f;
// How far from the surface an agent may stand and still be put on it, and how far from the surface a
// destination may lie (a target standing by a wall is a radius away from the eroded surface).
constexpr glm::vec3 kPlacementReach{2.f, 2.f, 2.f};
constexpr glm::vec3 kDestinationReach{5.f, 5.f, 5.f};
// Compared as a squared length in NodeMoved: a drift of 0.5 mm is ignored, one of 2 mm counts as a
// move.
constexpr float kMovedByCode = 1e-3f;  // m the node may drift from where the agent put it
constexpr float kTurnSpeed = 1e-2f;    // m/s below which the agent keeps its facing

std::string Text(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Detour keeps a vector as three consecutive floats, so `v` must point at the first of at least
// three.
glm::vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

// These states lie between the request and its answer. A target that is valid, failed or absent is
// not pending.
bool IsPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::Describe(TypeInfo<NavMeshAgent>& t) {
    t.Field("_speed", &NavMeshAgent::_speed)
        .Field("_acceleration", &NavMeshAgent::_acceleration)
        .Field("_angularSpeed", &NavMeshAgent::_angularSpeed)
        .Field("_stoppingDistance", &NavMeshAgent::_stoppingDistance)
        .Field("_radius", &NavMeshAgent::_radius)
        .Field("_height", &NavMeshAgent::_height)
        .Field("_baseOffset", &NavMeshAgent::_baseOffset)
        .Field("_updateRotation", &NavMeshAgent::_updateRotation);
}

glm::vec3 NavMeshAgent::PlacementReach() {
    return kPlacementReach;
}

void NavMeshAgent::OnActivate() {
    // Content may hold anything; the crowd needs sizes it can divide by.
    _speed = std::max(_speed, 0.f);
    // Describe registers the bare fields, not the setters, so the limits of the setters are
    // repeated here. They must hold before Add receives the agent, because CrowdParams copies the
    // fields unchecked.
    _acceleration = std::max(_acceleration, 0.f);
    _angularSpeed = std::max(_angularSpeed, 0.f);
    _stoppingDistance = std::max(_stoppingDistance, 0.f);
    _radius = std::max(_radius, kMinSize);
    _height = std::max(_height, kMinSize);
    GetWorld().Service<NavigationWorld>().Add(*this);
}

// ---- Path -----------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!IsActiveAndEnabled() || !_crowd) {
        return ReportOff(IsActiveAndEnabled() ? "cannot take a destination off the navigation surface"
                                              : "cannot take a destination while disabled");
    }
    dtPolyRef ref = 0;
    glm::vec3 point;
    // The search comes before any member changes, so a refused destination leaves the current path
    // running.
    if (!_crowd->FindNearest(target, kDestinationReach, ref, point)) {
        LogError("NavMeshAgent on '" + GetNode().Name() + "': destination " + Text(target) +
                 " has no navigation surface within " + std::to_string(kDestinationReach.x) + " m");
        return false;
    }
    // The raw target is kept beside the snapped point, so that RequestPath can search around it
    // again on another surface.
    _destination = target;
    _pathEnd = point;
    _hasPath = true;
    _arrived = false;
    _crowd->Crowd().requestMoveTarget(_index, ref, &point.x);
    return true;
}

// Asks again for the path to `_destination`, after a Join or when a shorter stopping distance
// wakes the agent. It needs a non-null `_crowd` and leaves `_arrived` to its callers, which clear
// it first.
bool NavMeshAgent::RequestPath() {
    dtPolyRef ref = 0;
    glm::vec3 point;
    if (!_crowd->FindNearest(_destination, kDestinationReach, ref, point)) {
        _hasPath = false;  // the new surface has nothing there any more
        return false;
    }
    _pathEnd = point;
    _crowd->Crowd().requestMoveTarget(_index, ref, &point.x);
    return true;
}

glm::vec3 NavMeshAgent::Destination() const {
    return _hasPath ? _destination : GetNode().Position();
}

// Works off the surface too: clearing `_hasPath` there stops the next Join from resuming the old
// path.
void NavMeshAgent::ResetPath() {
    _hasPath = false;
    _arrived = false;
    if (_crowd) {
        _crowd->Crowd().resetMoveTarget(_index);
    }
}

bool NavMeshAgent::PathPending() const {
    const dtCrowdAgent* agent = CrowdAgent();
    return _hasPath && agent && IsPending(agent->targetState);
}

bool NavMeshAgent::IsPathPartial() const {
    const dtCrowdAgent* agent = CrowdAgent();
    return _hasPath && agent && agent->partial;
}

float NavMeshAgent::RemainingDistance() const {
    if (!_hasPath) {
        return 0.f;
    }
    const dtCrowdAgent* agent = CrowdAgent();
    // Off the surface a kept path has no length yet, so it reads as infinite, just like a pending
    // one.
    if (!agent || IsPending(agent->targetState)) {
        return std::numeric_limits<float>::infinity();
    }
    // Once CheckArrival has reset the move target, the state is no longer valid and the straight
    // line to `_pathEnd` stands in for the corridor. An agent that stopped 1.5 m short keeps
    // reading about 1.5.
    if (_arrived || agent->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return glm::distance(AgentPosition(), _pathEnd);
    }
    const dtPathCorridor& corridor = agent->corridor;
    return _crowd->PathLength(AgentPosition(), ToVec(corridor.getTarget()), corridor.getPath(),
                              corridor.getPathCount());
}

// ---- Placement ------------------------------------------------------------------------

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!IsActiveAndEnabled()) {
        LogError("NavMeshAgent on '" + GetNode().Name() + "': cannot warp while disabled");
        return false;
    }
    auto& navigation = GetWorld().Service<NavigationWorld>();
    glm::vec3 point;
    // `position` is meant for the node, so the search starts `_baseOffset` lower. With an offset
    // of 1, a warp to y = 3 searches around y = 2, and Join adds the 1 back.
    NavCrowd* crowd =
        navigation.FindSurface(position - glm::vec3(0.f, _baseOffset, 0.f), kPlacementReach, point);
    if (!crowd) {
        LogError("NavMeshAgent on '" + GetNode().Name() + "': cannot warp to " + Text(position) +
                 ", no navigation surface is there");
        return false;
    }
    // The old slot must be released first, since Join overwrites `_crowd` and `_index`. The path
    // is dropped before Join as well, or Join would request it again.
    Leave();
    _hasPath = false;
    Join(*crowd, point);
    // The crowd may still refuse the agent, which by now has left its old one and is then off the
    // surface.
    return IsOnNavMesh();
}

glm::vec3 NavMeshAgent::Velocity() const {
    const dtCrowdAgent* agent = CrowdAgent();
    return agent ? ToVec(agent->vel) : glm::vec3(0.f);
}

// ---- Settings -------------------------------------------------------------------------

void NavMeshAgent::SetSpeed(float speed) {
    _speed = std::max(speed, 0.f);
    ApplySettings();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    _acceleration = std::max(acceleration, 0.f);
    ApplySettings();
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
    // The crowd needs no update: the turn rate is used only by DriveNode.
    _angularSpeed = std::max(degreesPerSecond, 0.f);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    _stoppingDistance = std::max(distance, 0.f);
    // An agent that halted 2 m short and is now told 0.5 walks on. A larger distance needs nothing
    // here, because CheckArrival reads it afresh while the agent walks.
    if (_arrived && _crowd && RemainingDistance() > _stoppingDistance) {
        _arrived = false;  // stopped short before, and the new distance asks it to walk on
        RequestPath();
    }
}

void NavMeshAgent::SetRadius(float radius) {
    _radius = std::max(radius, kMinSize);
    ApplySettings();
}

void NavMeshAgent::SetHeight(float height) {
    _height = std::max(height, kMinSize);
    ApplySettings();
}

dtCrowdAgentParams NavMeshAgent::CrowdParams() {
    // Value-initialised, so the avoidance and filter types left unset below select entry 0 of the
    // crowd.
    dtCrowdAgentParams params{};
    params.radius = _radius;
    params.height = _height;
    params.maxAcceleration = _acceleration;
    params.maxSpeed = _speed;
    // Both ranges grow with the agent: a radius of 0.5 gives 6 m for neighbours and walls and 15 m
    // for path shortcuts.
    params.collisionQueryRange = _radius * 12.f;
    params.pathOptimizationRange = _radius * 30.f;
    params.separationWeight = 2.f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.userData = this;
    return params;
}

void NavMeshAgent::ApplySettings() {
    // Off the surface there is nothing to update; Join builds its parameters from the fields, so
    // the change is picked up then.
    if (_crowd) {
        _crowd->SetParams(*this, CrowdParams());
    }
}

// ---- Crowd membership -----------------------------------------------------------------

void NavMeshAgent::Join(NavCrowd& crowd, const glm::vec3& point) {
    // A negative index means refusal. Members other than the report flag are still untouched at
    // that point, so the agent stays off the surface with its wanted path kept.
    const int index = crowd.Add(*this, point, CrowdParams());
    if (index < 0) {
        ReportOff("was refused by the crowd of its surface");
        return;
    }
    _crowd = &crowd;
    _index = index;
    _arrived = false;
    _offReported = false;
    // The node gets exactly the value remembered in `_written`; otherwise NodeMoved would take the
    // agent's own placement for a move by code.
    _written = point + glm::vec3(0.f, _baseOffset, 0.f);
    GetNode().SetPosition(_written);
    if (_hasPath) {
        RequestPath();
    }
}

// Harmless when already out of a crowd. `_hasPath` and `_destination` survive on purpose; a caller
// that wants the path gone clears it itself.
void NavMeshAgent::Leave() {
    if (_crowd) {
        _crowd->Remove(_index);
    }
    _crowd = nullptr;
    _index = -1;
    _arrived = false;
}

// Logs once per stay off the surface, as only a successful Join rearms it. The constant false lets
// callers return the result directly.
bool NavMeshAgent::ReportOff(const char* what) {
    if (!_offReported) {
        _offReported = true;
        LogError("NavMeshAgent on '" + GetNode().Name() + "' at " + Text(GetNode().Position()) + " " + what);
    }
    return false;
}

bool NavMeshAgent::NodeMoved() const {
    const glm::vec3 offset = GetNode().Position() - _written;
    return glm::dot(offset, offset) > kMovedByCode * kMovedByCode;
}

void NavMeshAgent::DriveNode(float deltaTime) {
    Node& node = GetNode();
    _written = AgentPosition() + glm::vec3(0.f, _baseOffset, 0.f);
    node.SetPosition(_written);
    const glm::vec3 velocity = Velocity();
    // Height is dropped so that the node stays upright on slopes. The speed test below also keeps
    // a zero vector, which has no direction, out of LookRotation.
    const glm::vec3 flat(velocity.x, 0.f, velocity.z);
    if (_updateRotation && glm::dot(flat, flat) > kTurnSpeed * kTurnSpeed) {
        // The turn per step is capped: 120 degrees per second over 1/60 s allows 2 degrees.
        node.SetRotation(RotateTowards(node.Rotation(), LookRotation(flat), _angularSpeed * deltaTime));
    }
    CheckArrival();
}

// Detour steers an agent onto the end of its path and, when the end is behind it, turns it round. So
// an agent is let go as soon as it can brake to a stand its stopping distance short of the end (at
// once when told to stop where it is), and keeps its path so that the remaining distance reads right.
void NavMeshAgent::CheckArrival() {
    const dtCrowdAgent* agent = CrowdAgent();
    if (!_hasPath || _arrived || !agent) {
        return;
    }
    // No path was found, so it is dropped and RemainingDistance returns to 0.
    if (agent->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        _hasPath = false;
        return;
    }
    if (agent->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return;
    }
    // The crowd holds only the next few corners. Their summed length is the whole remaining path
    // only if the last one is flagged as its end; no corners at all means the agent is practically
    // on it, and `left` stays 0.
    const bool endInSight =
        agent->ncorners == 0 || (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endInSight) {
        return;
    }
    float left = 0.f;
    glm::vec3 from = AgentPosition();
    for (int i = 0; i < agent->ncorners; ++i) {
        const glm::vec3 corner = ToVec(&agent->cornerVerts[3 * i]);
        left += glm::distance(from, corner);
        from = corner;
    }
    const glm::vec3 velocity = ToVec(agent->vel);
    // Braking distance is v² / 2a: at 3.5 m/s and 8 m/s² it is 12.25 / 16, about 0.77 m, so a
    // stopping distance of 1 lets go at about 1.77 m. Zero acceleration would divide by zero and
    // counts as no braking distance.
    const float braking = _acceleration > 0.f ? glm::dot(velocity, velocity) / (2.f * _acceleration) : 0.f;
    if (left <= _stoppingDistance + braking) {
        _arrived = true;
        // A partial path ends short of the point requested, so the corridor's real end replaces it
        // and later distances are measured to there.
        _pathEnd = ToVec(agent->corridor.getTarget());
        _crowd->Crowd().resetMoveTarget(_index);
    }
}

const dtCrowdAgent* NavMeshAgent::CrowdAgent() const {
    // Looked up afresh on each call; the pointer leads into the crowd's own storage and is null
    // off the surface.
    return _crowd ? _crowd->Crowd().getAgent(_index) : nullptr;
}

glm::vec3 NavMeshAgent::AgentPosition() const {
    const dtCrowdAgent* agent = CrowdAgent();
    // Surface level in both cases: off the surface the base offset is taken from the node's
    // height, the reverse of what DriveNode adds.
    return agent ? ToVec(agent->npos) : GetNode().Position() - glm::vec3(0.f, _baseOffset, 0.f);
}

}  // namespace engine
