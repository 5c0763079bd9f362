#pragma once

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
// `NavMeshSource`: the ground agents walk on, kept clear of walls by the agent radius. Nothing is
// built until `BuildNavMesh` is called; a level builds its own when it is made, and builds again
// when its ground changes. Agents move on it only while the surface is active.
class NavMeshSurface final : public LogicComponent {
public:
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

    // ---- Engine callbacks ----------------------------------------------------------
    void OnActivate() override;

private:
    friend struct ContentAccess;
    friend class NavigationWorld;
    static void Describe(TypeInfo<NavMeshSurface>& t);

    NavMeshBuildResult Fail(std::string reason) const;
    std::string CheckSettings() const;

    CollectObjects _collectObjects = CollectObjects::All;
    float _agentRadius = 0.5f;
    float _agentHeight = 2.f;
    float _agentClimb = 0.4f;
    float _agentSlope = 45.f;
    float _cellSize = 0.f;
    float _minRegionArea = 2.f;

    std::unique_ptr<NavCrowd> _crowd;
};

}  // namespace engine
