#pragma once

#include <memory>
#include <string>

class dtNavMesh;

namespace engine {

struct NavMeshGeometry;

// How a surface is voxelised: the agent it is made for and the grain of the grid.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;   ///< m, kept clear of walls and edges. [Limit: > 0]
    float agentHeight = 2.f;    ///< m, headroom needed to pass. [Limit: > 0]
    float agentClimb = 0.4f;    ///< m, the highest step walked up. [Limit: >= 0]
    float agentSlope = 45.f;    ///< degrees, the steepest ground walked on. [Limit: 0 .. 89]
    float cellSize = 0.f;       ///< m, grid cell across; 0 picks a third of the radius. [Limit: >= 0]
    float minRegionArea = 2.f;  ///< m², smaller islands are dropped. [Limit: >= 0]
};

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

// What one build gave: a mesh, or no mesh and the reason.
struct DetourMeshBuild {
    DetourMeshPtr mesh;
    std::string error;
    int polygonCount = 0;
};

// Recast's whole pipeline over the triangles, into one Detour mesh.
DetourMeshBuild BuildDetourMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

}  // namespace engine
