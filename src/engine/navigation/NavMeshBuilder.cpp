/*
 * Turns a triangle soup into a single-tile Detour mesh. Settings in metres become a grid
 * configuration, the triangles are voxelised and filtered, the walkable voxels become polygons,
 * and these are packed into Detour's format. The steps share one set of Recast products and must
 * run in this order, as each reads what earlier ones left. A failure ends the build with an empty
 * mesh pointer and a text saying why.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/navigation/NavMeshGeometry.h"

namespace engine {

namespace {

// A solo mesh's grid, at most this many cells: far beyond any level of the game, and a guard against
// a stray giant collider asking for gigabytes.
constexpr long long kMaxCells = 16LL * 1024 * 1024;
// Six is also the most vertices Detour accepts in a polygon.
constexpr int kMaxVertsPerPoly = 6;
// Detour's default query filter passes a polygon only if it has some flag set, so one left at 0 is
// never walked.
constexpr unsigned short kWalkFlag = 1;

// Keeps Recast's own error lines, so that a failed step can say why.
class CapturingContext final : public rcContext {
public:
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR) {
            // Several errors are joined with "; ". Warnings and progress lines are dropped.
            errors += (errors.empty() ? "" : "; ") + std::string(message, static_cast<std::size_t>(length));
        }
    }
};

// One overload per Recast type, since each has its own free function; RecastPtr can then use the
// same deleter for them all.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, HeightfieldDeleter>;

// The intermediate products of one build, freed together.
struct Stages {
    RecastPtr<rcHeightfield> solid{rcAllocHeightfield()};
    RecastPtr<rcCompactHeightfield> compact{rcAllocCompactHeightfield()};
    RecastPtr<rcContourSet> contours{rcAllocContourSet()};
    RecastPtr<rcPolyMesh> polys{rcAllocPolyMesh()};
    RecastPtr<rcPolyMeshDetail> detail{rcAllocPolyMeshDetail()};
};

rcConfig MakeConfig(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s) {
    rcConfig config{};
    // The automatic size needs a radius above 0, because later lines divide by the cell size.
    config.cs = s.cellSize > 0.f ? s.cellSize : s.agentRadius / 3.f;
    config.ch = config.cs * 0.5f;
    config.walkableSlopeAngle = std::clamp(s.agentSlope, 0.f, 89.f);
    // Sizes become whole cells, rounded to the cautious side: headroom and radius up, climb down.
    // With 0.25 m cells, 0.125 m high, a height of 2 gives 16, a climb of 0.4 gives 3 (from 3.2)
    // and a radius of 0.5 gives 2.
    config.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(s.agentClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(12.f / config.cs);
    config.maxSimplificationError = 1.3f;
    // Region limits count cells, so the area is divided by that of one cell: 2 m² at 0.25 m is 32
    // cells, and the 20 m² merge limit is 320.
    config.minRegionArea = static_cast<int>(s.minRegionArea / (config.cs * config.cs));
    config.mergeRegionArea = static_cast<int>(20.f / (config.cs * config.cs));
    config.maxVertsPerPoly = kMaxVertsPerPoly;
    config.detailSampleDist = config.cs * 6.f;
    config.detailSampleMaxError = config.ch;
    // A margin of one agent around the sources, so that Recast sees the outer edge of the ground.
    const float margin = s.agentRadius + config.cs;
    // Recast rounds a surface up to the next cell boundary above the grid's floor. With that floor on
    // a whole number of cells (nudged a hair up against rounding), ground at a round height such as
    // 0 m lands on a boundary and the agents stand on it rather than a cell above.
    const float floorY = std::floor(geometry.min.y / config.ch) * config.ch - config.ch + 1e-3f * config.ch;
    // For ground at 0 and cells 0.125 high, the floor lies at about -0.125, one cell below. The
    // top gets an agent's height of extra room above the highest vertex.
    const float low[3] = {geometry.min.x - margin, floorY, geometry.min.z - margin};
    const float high[3] = {geometry.max.x + margin, geometry.max.y + s.agentHeight, geometry.max.z + margin};
    std::memcpy(config.bmin, low, sizeof low);
    std::memcpy(config.bmax, high, sizeof high);
    // Derives the grid's width and depth from the bounds, so these must be filled in first.
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    return config;
}

// Voxelises the triangles and keeps what an agent can stand on.
bool Rasterize(CapturingContext& ctx, const NavMeshGeometry& geometry, const rcConfig& config, Stages& st) {
    if (!rcCreateHeightfield(&ctx, *st.solid, config.width, config.height, config.bmin, config.bmax,
                             config.cs, config.ch)) {
        return false;
    }
    // A copy, because the slope test overwrites the area of triangles that are too steep and the
    // geometry is const. Such triangles are still rasterised and so remain as obstacles.
    std::vector<unsigned char> areas = geometry.areas;
    rcClearUnwalkableTriangles(&ctx, config.walkableSlopeAngle, geometry.vertices.data(),
                               geometry.VertexCount(), geometry.triangles.data(), geometry.TriangleCount(),
                               areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), geometry.VertexCount(),
                              geometry.triangles.data(), areas.data(), geometry.TriangleCount(), *st.solid,
                              config.walkableClimb)) {
        return false;
    }
    // The order matters: this filter makes low obstacles such as kerbs walkable again and would
    // undo the ledge filter if it ran after it. The last one removes spans without headroom for
    // the agent.
    rcFilterLowHangingWalkableObstacles(&ctx, config.walkableClimb, *st.solid);
    rcFilterLedgeSpans(&ctx, config.walkableHeight, config.walkableClimb, *st.solid);
    rcFilterWalkableLowHeightSpans(&ctx, config.walkableHeight, *st.solid);
    return true;
}

// From walkable voxels to regions, outlines and polygons.
bool Partition(CapturingContext& ctx, const rcConfig& config, Stages& st) {
    // The chain stops at the first failure, whose reason is then in `ctx`. Erosion must precede
    // the distance field and the regions, so that these cover only ground where the agent's centre
    // fits; it is what keeps paths a radius away from walls. The border size is 0 because the mesh
    // is one tile without neighbours.
    return rcBuildCompactHeightfield(&ctx, config.walkableHeight, config.walkableClimb, *st.solid,
                                     *st.compact) &&
           rcErodeWalkableArea(&ctx, config.walkableRadius, *st.compact) &&
           rcBuildDistanceField(&ctx, *st.compact) &&
           rcBuildRegions(&ctx, *st.compact, 0, config.minRegionArea, config.mergeRegionArea) &&
           rcBuildContours(&ctx, *st.compact, config.maxSimplificationError, config.maxEdgeLen,
                           *st.contours) &&
           rcBuildPolyMesh(&ctx, *st.contours, config.maxVertsPerPoly, *st.polys) &&
           rcBuildPolyMeshDetail(&ctx, *st.polys, *st.compact, config.detailSampleDist,
                                 config.detailSampleMaxError, *st.detail);
}

DetourMeshPtr ToDetour(const rcConfig& config, const NavMeshBuildSettings& s, Stages& st,
                       std::string& error) {
    rcPolyMesh& pm = *st.polys;
    // Recast leaves the polygon flags for the caller to fill, and without this loop the default
    // filter would reject the whole mesh.
    for (int i = 0; i < pm.npolys; ++i) {
        pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = st.detail->meshes;
    params.detailVerts = st.detail->verts;
    params.detailVertsCount = st.detail->nverts;
    params.detailTris = st.detail->tris;
    params.detailTriCount = st.detail->ntris;
    // The agent's sizes go in as metres, whereas the polygon vertices are in cells; the origin and
    // the cell sizes below let Detour convert them.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    std::memcpy(params.bmin, pm.bmin, sizeof params.bmin);
    std::memcpy(params.bmax, pm.bmax, sizeof params.bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    // The bounding volume tree lets Detour find polygons near a point without testing the whole
    // tile.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour refused the polygons (more than 65535 vertices?)";
        return nullptr;
    }
    DetourMeshPtr mesh(dtAllocNavMesh());
    // With this flag a successful init hands `data` to the mesh, which frees it later. On failure
    // it still belongs to this function and is freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "Detour could not set up the mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace

// Defined here so that the header can manage with a forward declaration of dtNavMesh.
void DetourMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

DetourMeshBuild BuildDetourMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    DetourMeshBuild build;
    // Checked first, since without vertices the bounds that MakeConfig reads mean nothing.
    if (geometry.Empty()) {
        build.error = "no triangles to build from";
        return build;
    }
    const rcConfig config = MakeConfig(geometry, settings);
    // Widened before multiplying: 50000 x 50000 cells would overflow a 32-bit int. The limit is
    // tested before the grid is allocated, and exactly 4096 x 4096 still passes.
    const long long cells = static_cast<long long>(config.width) * config.height;
    if (cells > kMaxCells) {
        build.error = "the sources span " + std::to_string(config.width) + " x " +
                      std::to_string(config.height) + " cells of " + std::to_string(config.cs) +
                      " m, more than " + std::to_string(kMaxCells) +
                      "; use a larger cell size or fewer sources";
        return build;
    }
    CapturingContext ctx;
    Stages stages;
    if (!Rasterize(ctx, geometry, config, stages) || !Partition(ctx, config, stages)) {
        // A step can fail without having logged an error, and the text then falls back to lack of
        // memory.
        build.error = "Recast failed: " + (ctx.errors.empty() ? std::string("out of memory") : ctx.errors);
        return build;
    }
    // Recast counts an empty result as success, but Detour refuses a mesh without polygons, so the
    // case is caught here with a more useful reason.
    if (stages.polys->npolys == 0) {
        build.error = "no walkable ground: nothing flat and wide enough for an agent of radius " +
                      std::to_string(settings.agentRadius) + " m and height " +
                      std::to_string(settings.agentHeight) + " m";
        return build;
    }
    // ToDetour fills in the error itself when it returns null, and the count then stays 0. The
    // Recast products can go when this function returns, because Detour has packed its own copy.
    build.mesh = ToDetour(config, settings, stages, build.error);
    build.polygonCount = build.mesh ? stages.polys->npolys : 0;
    return build;
}

}  // namespace engine
