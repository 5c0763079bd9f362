/*
 * Runs a Detour crowd over one navigation mesh and keeps a table from crowd index to NavMeshAgent.
 * Add and Remove keep that table in step with the crowd, and Update steps the crowd before each
 * member drives its node. The crowd is fixed in size and widest radius, so Add and SetParams go
 * through Regrow when either is exceeded. Regrowing can renumber the members, so an index kept
 * from before must be read again from the agent.
 */
#include "engine/navigation/NavCrowd.h"

#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/navigation/NavMeshAgent.h"

namespace engine {

namespace {

constexpr int kQueryNodes = 2048;
constexpr int kFirstCapacity = 64;
constexpr float kFirstMaxRadius = 1.f;
constexpr int kMaxStraightPath = 256;

// What an agent was doing, to carry it over into a regrown crowd.
struct Snapshot {
    // Held by value, because setting the crowd up again frees the dtCrowdAgent records these are
    // read from.
    NavMeshAgent* agent;
    float position[3];
    dtCrowdAgentParams params;
    unsigned char targetState;
    dtPolyRef targetRef;
    float targetPos[3];
};

// True while there is a target position to request again. A velocity target has no polygon and
// keeps a velocity in targetPos, so it cannot be passed to requestMoveTarget.
bool IsMoving(unsigned char targetState) {
    return targetState != DT_CROWDAGENT_TARGET_NONE && targetState != DT_CROWDAGENT_TARGET_FAILED &&
           targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

}  // namespace

NavCrowd::NavCrowd(DetourMeshPtr mesh, int polygonCount)
    : _mesh(std::move(mesh)),
      _crowd(dtAllocCrowd()),
      _query(dtAllocNavMeshQuery()),
      _polygonCount(polygonCount) {
    _query->init(_mesh.get(), kQueryNodes);
    Init(kFirstCapacity, kFirstMaxRadius);
}

NavCrowd::~NavCrowd() {
    // Both use the mesh, and the _mesh member outlives this body, so they are freed first.
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
}

bool NavCrowd::Init(int capacity, float maxRadius) {
    _capacity = capacity;
    _maxRadius = maxRadius;
    // One slot for each crowd index. This forgets all members, so Regrow takes its snapshots
    // before calling Init.
    _members.assign(static_cast<std::size_t>(capacity), nullptr);
    return _crowd->init(capacity, maxRadius, _mesh.get());
}

bool NavCrowd::FindNearest(const glm::vec3& position, const glm::vec3& halfExtents, dtPolyRef& ref,
                           glm::vec3& point) const {
    ref = 0;
    float nearest[3];
    const dtStatus status =
        _query->findNearestPoly(&position.x, &halfExtents.x, _crowd->getFilter(0), &ref, nearest);
    // Detour reports success with a zero ref when the box holds no polygon, so both are tested;
    // point is then left as it was.
    if (dtStatusFailed(status) || ref == 0) {
        return false;
    }
    point = {nearest[0], nearest[1], nearest[2]};
    return true;
}

float NavCrowd::PathLength(const glm::vec3& from, const glm::vec3& to, const dtPolyRef* polys,
                           int count) const {
    float corners[kMaxStraightPath * 3];
    int cornerCount = 0;
    if (count <= 0 || dtStatusFailed(_query->findStraightPath(&from.x, &to.x, polys, count, corners, nullptr,
                                                              nullptr, &cornerCount, kMaxStraightPath))) {
        // Without a usable corridor the straight distance stands in for the path.
        return glm::distance(from, to);
    }
    float length = 0.f;
    glm::vec3 last = from;
    for (int i = 0; i < cornerCount; ++i) {
        const glm::vec3 corner(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
        // From (0, 0, 0) with corners (0, 0, 0), (3, 0, 0) and (3, 0, 4) the legs are 0 + 3 + 4 =
        // 7, where the straight distance is 5.
        length += glm::distance(last, corner);
        last = corner;
    }
    return length;
}

int NavCrowd::Add(NavMeshAgent& agent, const glm::vec3& point, const dtCrowdAgentParams& params) {
    const bool full = std::find(_members.begin(), _members.end(), nullptr) == _members.end();
    if (full || params.radius > _maxRadius) {
        // A 65th member doubles 64 slots to 128. An agent of radius 1.5 in a crowd with room keeps
        // the 64 slots and only raises the widest radius from 1 to 1.5.
        Regrow(full ? _capacity * 2 : _capacity, std::max(_maxRadius, params.radius));
    }
    const int index = _crowd->addAgent(&point.x, &params);
    if (index >= 0) {
        _members[static_cast<std::size_t>(index)] = &agent;
    }
    return index;
}

void NavCrowd::SetParams(NavMeshAgent& agent, const dtCrowdAgentParams& params) {
    if (params.radius > _maxRadius) {
        Regrow(_capacity, params.radius);
    }
    // The index is read after any Regrow, which may have changed it.
    _crowd->updateAgentParameters(agent._index, &params);
}

void NavCrowd::Remove(int index) {
    _crowd->removeAgent(index);
    // A null slot is what Add counts as free room.
    _members[static_cast<std::size_t>(index)] = nullptr;
}

// Detour's crowd has a fixed size and widest agent; past either it is set up again, bigger, and every
// member comes back where it was, with its path request.
void NavCrowd::Regrow(int capacity, float maxRadius) {
    std::vector<Snapshot> members;
    for (std::size_t i = 0; i < _members.size(); ++i) {
        if (!_members[i]) {
            continue;
        }
        const dtCrowdAgent& a = *_crowd->getAgent(static_cast<int>(i));
        Snapshot snap{_members[i], {a.npos[0], a.npos[1], a.npos[2]},
                      a.params,    a.targetState,
                      a.targetRef, {a.targetPos[0], a.targetPos[1], a.targetPos[2]}};
        members.push_back(snap);
    }
    Init(capacity, maxRadius);
    for (Snapshot& snap : members) {
        // Detour fills the first free slot, so gaps close up: members at 0 and 2 come back at 0
        // and 1. The table and the agent's own index are therefore both written anew.
        const int index = _crowd->addAgent(snap.position, &snap.params);
        _members[static_cast<std::size_t>(index)] = snap.agent;
        snap.agent->_index = index;
        if (IsMoving(snap.targetState)) {
            _crowd->requestMoveTarget(index, snap.targetRef, snap.targetPos);
        }
    }
}

// Appends to out without clearing it, in crowd index order.
void NavCrowd::CollectMoved(std::vector<NavMeshAgent*>& out) const {
    for (NavMeshAgent* agent : _members) {
        if (agent && agent->NodeMoved()) {
            out.push_back(agent);
        }
    }
}

void NavCrowd::Update(float deltaTime) {
    _crowd->update(deltaTime, nullptr);
    for (NavMeshAgent* agent : _members) {
        if (agent) {
            // DriveNode must not lead to a Regrow, which would reassign _members while this loop
            // walks it.
            agent->DriveNode(deltaTime);
        }
    }
}

}  // namespace engine
