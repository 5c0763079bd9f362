#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/content/EnumInfo.h"
#include "engine/core/Component.h"

namespace engine {

class NavCrowd;
template <class T>
class TypeInfo;

// Which marked sources a surface is built from.
enum class CollectObjects {
    All,       // every active source of the world
    Children,  // the sources in the surface's own subtree
};

inline void Describe(EnumInfo<CollectObjects>& e) {
    e.Value("All", CollectObjects::All).Value("Children", CollectObjects::Children);
}

// How a build went. On failure the surface keeps the mesh it had.
struct NavMeshBuildResult {
    bool succeeded = false;
    std::string message;  // why it failed, empty on success
    int polygonCount = 0;
    explicit operator bool() const { return succeeded; }
};

// A navigation surface, built at run time from the colliders of the nodes marked with
// `NavMeshSource`: the ground agents walk on, kept clear of walls by the agent radius. It is built by
// `BuildNavMesh`, or by itself once at its start when `_buildOnStart` is set: after the scene's
// injection and before any other component of its start starts, so agents made at injection join it and
// every Start finds it built. Calling `BuildNavMesh` again rebuilds it when the ground changes (a base
// that grows). Agents move on it only while the surface is active. Each build logs its time.
class NavMeshSurface final : public LogicComponent {
public:
    // Its start runs before the others of the same frame: theirs may send agents walking.
    static constexpr int kExecutionOrder = -10000;

    NavMeshSurface();
    ~NavMeshSurface() override;

    // ---- Building ------------------------------------------------------------------
    // Builds from the sources as they stand now. Agents on the old mesh move over to the new one,
    // keeping their paths; a failed build is logged, keeps the old mesh and says why.
    NavMeshBuildResult BuildNavMesh();
    void RemoveData();  // agents on it are left off any surface until one is there
    bool HasData() const { return _crowd != nullptr; }
    int PolygonCount() const;

    // ---- Settings (for the next build) ----------------------------------------------
    CollectObjects GetCollectObjects() const { return _collectObjects; }
    void SetCollectObjects(CollectObjects collect) { _collectObjects = collect; }
    float AgentRadius() const { return _agentRadius; }  // m, kept clear of walls
    void SetAgentRadius(float radius) { _agentRadius = radius; }
    float AgentHeight() const { return _agentHeight; }  // m of headroom needed
    void SetAgentHeight(float height) { _agentHeight = height; }
    float AgentClimb() const { return _agentClimb; }  // m, the highest step
    void SetAgentClimb(float climb) { _agentClimb = climb; }
    float AgentSlope() const { return _agentSlope; }  // degrees, the steepest walkable ground
    void SetAgentSlope(float degrees) { _agentSlope = degrees; }
    float CellSize() const { return _cellSize; }  // m; 0 picks a third of the agent radius
    void SetCellSize(float size) { _cellSize = size; }
    bool BuildsOnStart() const { return _buildOnStart; }
    void SetBuildOnStart(bool build) { _buildOnStart = build; }

    // ---- Engine callbacks ----------------------------------------------------------
    void OnActivate() override;
    void Start() override;

private:
    friend struct ContentAccess;
    friend class NavigationWorld;
    static void Describe(TypeInfo<NavMeshSurface>& t);

    NavMeshBuildResult Fail(std::string reason) const;
    void LogBuilt(int polygons, int sources, std::chrono::steady_clock::duration took) const;
    std::string CheckSettings() const;

    CollectObjects _collectObjects = CollectObjects::All;
    float _agentRadius = 0.5f;
    float _agentHeight = 2.f;
    float _agentClimb = 0.4f;
    float _agentSlope = 45.f;
    float _cellSize = 0.f;
    float _minRegionArea = 2.f;
    bool _buildOnStart = false;

    std::unique_ptr<NavCrowd> _crowd;
};

}  // namespace engine
