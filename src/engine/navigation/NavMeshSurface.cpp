/*
 * Turns the colliders under source marks into a navigation mesh with a crowd on it. A build checks
 * the settings, gathers triangles, has `BuildDetourMesh` make the mesh, and only then replaces
 * `_crowd`. Any earlier failure goes through `Fail` and leaves the crowd in place. After a swap or
 * a removal, the `NavigationWorld` service gets the old crowd so that it can take agents off it.
 * The surface registers there on activation, and agents are placed only on registered surfaces.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <chrono>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"

namespace engine {

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::Describe(TypeInfo<NavMeshSurface>& t) {
    t.Field("_collectObjects", &NavMeshSurface::_collectObjects)
        .Field("_agentRadius", &NavMeshSurface::_agentRadius)
        .Field("_agentHeight", &NavMeshSurface::_agentHeight)
        .Field("_agentClimb", &NavMeshSurface::_agentClimb)
        .Field("_agentSlope", &NavMeshSurface::_agentSlope)
        .Field("_cellSize", &NavMeshSurface::_cellSize)
        .Field("_minRegionArea", &NavMeshSurface::_minRegionArea)
        .Field("_buildOnStart", &NavMeshSurface::_buildOnStart);
}

void NavMeshSurface::OnActivate() {
    GetWorld().Service<NavigationWorld>().Add(*this);
}

void NavMeshSurface::Start() {
    if (_buildOnStart) {
        BuildNavMesh();  // a failure is logged with its reason
    }
}

int NavMeshSurface::PolygonCount() const {
    return _crowd ? _crowd->PolygonCount() : 0;
}

std::string NavMeshSurface::CheckSettings() const {
    // The negated comparisons also reject NaN, for which every comparison is false; a plain `<=
    // 0.f` test would let it through.
    if (!(_agentRadius > 0.f) || !(_agentHeight > 0.f)) {
        return "agent radius and height must be above 0, are " + std::to_string(_agentRadius) + " and " +
               std::to_string(_agentHeight);
    }
    // Zero is allowed for these three, unlike for radius and height.
    if (!(_agentClimb >= 0.f) || !(_cellSize >= 0.f) || !(_minRegionArea >= 0.f)) {
        return "agent climb, cell size and minimum region area must not be negative";
    }
    if (!(_agentSlope >= 0.f && _agentSlope < 90.f)) {
        return "agent slope must be at least 0 and below 90 degrees, is " + std::to_string(_agentSlope);
    }
    // An empty string means the settings are usable; `BuildNavMesh` tests for just that.
    return {};
}

// Colliders in scope whose node a source mark reaches, each once.
static NavMeshGeometry GatherSources(const NavMeshSurface& surface, CollectObjects collect, int& used) {
    std::vector<Collider*> colliders;
    if (collect == CollectObjects::Children) {
        surface.GetNode().GetComponentsInChildren<Collider>(colliders);
    } else {
        surface.GetWorld().FindComponents<Collider>(colliders);
    }
    NavMeshGeometry geometry;
    std::unordered_set<const Collider*> seen;
    used = 0;
    // The tests run cheapest effect last: a collider is entered in `seen` only once it has a mark
    // and is active, and its triangles are added only on its first appearance. `used` counts
    // colliders that gave triangles, so a marked trigger adds nothing to it.
    for (const Collider* collider : colliders) {
        const NavMeshSource* source = NavMeshSource::Governing(collider->GetNode());
        if (source && collider->IsActiveAndEnabled() && seen.insert(collider).second &&
            geometry.AddCollider(*collider, source->IsWalkable())) {
            ++used;
        }
    }
    return geometry;
}

NavMeshBuildResult NavMeshSurface::BuildNavMesh() {
    const auto started = std::chrono::steady_clock::now();
    if (std::string wrong = CheckSettings(); !wrong.empty()) {
        return Fail(std::move(wrong));
    }
    int used = 0;
    const NavMeshGeometry geometry = GatherSources(*this, _collectObjects, used);
    // Marked colliders may exist and still leave this at 0, for instance when all of them are
    // triggers or move with a rigid body.
    if (used == 0) {
        return Fail(std::string("no collider to build from: mark the ground with a NavMeshSource") +
                    (_collectObjects == CollectObjects::Children ? " below this node" : ""));
    }
    NavMeshBuildSettings settings;
    settings.agentRadius = _agentRadius;
    settings.agentHeight = _agentHeight;
    settings.agentClimb = _agentClimb;
    settings.agentSlope = _agentSlope;
    settings.cellSize = _cellSize;
    settings.minRegionArea = _minRegionArea;
    DetourMeshBuild build = BuildDetourMesh(geometry, settings);
    // Nothing has touched `_crowd` up to here, so returning now keeps the previous mesh and its
    // agents as they were.
    if (!build.mesh) {
        return Fail(std::move(build.error));
    }
    // The old crowd must outlive the `Rebuilt` call: agents still point to it, and `Rebuilt` finds
    // them by comparing that pointer and makes them leave. It is destroyed when this function
    // returns, after the new crowd is in place for them to join.
    std::unique_ptr<NavCrowd> old = std::move(_crowd);
    _crowd = std::make_unique<NavCrowd>(std::move(build.mesh), build.polygonCount);
    GetWorld().Service<NavigationWorld>().Rebuilt(*this, old.get());
    LogBuilt(build.polygonCount, used, std::chrono::steady_clock::now() - started);
    return {true, {}, build.polygonCount};
}

void NavMeshSurface::LogBuilt(int polygons, int sources, std::chrono::steady_clock::duration took) const {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f",
                  std::chrono::duration<double, std::milli>(took).count());
    Log("NavMeshSurface on '" + GetNode().Name() + "': built " + std::to_string(polygons) +
        " polygons from " + std::to_string(sources) + " colliders in " + milliseconds + " ms");
}

// `_crowd` is already null when `Rebuilt` runs, so evicted agents can land only on another
// surface. Without data the call does nothing.
void NavMeshSurface::RemoveData() {
    std::unique_ptr<NavCrowd> old = std::move(_crowd);
    if (old) {
        GetWorld().Service<NavigationWorld>().Rebuilt(*this, old.get());
    }
}

// The reason goes into the log before it is moved into the result, so the caller and the log get
// the same text.
NavMeshBuildResult NavMeshSurface::Fail(std::string reason) const {
    LogError("NavMeshSurface on '" + GetNode().Name() + "': cannot build the navigation surface: " + reason +
             (_crowd ? "; the previous one stays" : ""));
    return {false, std::move(reason), 0};
}

}  // namespace engine
