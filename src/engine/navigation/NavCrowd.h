#pragma once

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

class NavMeshAgent;

// One built surface at run time: its Detour mesh and the crowd of agents moving on it. Only the
// navigation room's own sources include this header; the rest of the engine sees no Detour type.
class NavCrowd {
public:
    NavCrowd(DetourMeshPtr mesh, int polygonCount);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    int PolygonCount() const { return _polygonCount; }

    // The nearest point of the surface inside the box around `position`; false when there is none.
    bool FindNearest(const glm::vec3& position, const glm::vec3& halfExtents, dtPolyRef& ref,
                     glm::vec3& point) const;
    // Length of the path from `from` along `polys` to `to`, corner by corner.
    float PathLength(const glm::vec3& from, const glm::vec3& to, const dtPolyRef* polys, int count) const;

    // ---- Members -------------------------------------------------------------------
    // Joins the crowd at a point on the surface, growing the crowd when it is full or the agent is
    // wider than any before; the crowd index, or -1 when Detour refused.
    int Add(NavMeshAgent& agent, const glm::vec3& point, const dtCrowdAgentParams& params);
    void SetParams(NavMeshAgent& agent, const dtCrowdAgentParams& params);
    void Remove(int index);
    void CollectMoved(std::vector<NavMeshAgent*>& out) const;  // members whose node was moved by code
    void Update(float deltaTime);  // steps the crowd, then each member drives its node

    dtCrowd& Crowd() { return *_crowd; }
    const dtCrowd& Crowd() const { return *_crowd; }

private:
    bool Init(int capacity, float maxRadius);
    void Regrow(int capacity, float maxRadius);

    DetourMeshPtr _mesh;
    dtCrowd* _crowd;
    dtNavMeshQuery* _query;
    int _polygonCount;
    int _capacity = 0;
    float _maxRadius = 0.f;
    std::vector<NavMeshAgent*> _members;  // by crowd index, null where free
};

}  // namespace engine
