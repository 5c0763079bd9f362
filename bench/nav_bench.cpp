// The crowd of a level's navigation surface through the engine's layer, against the same crowd in
// DetourCrowd directly, and a run-time build of a 60 x 60 m level.
#include <benchmark/benchmark.h>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/testing/TestWorld.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kSide = 60.f;
constexpr int kSwapFrames = 240;  // every agent turns back this often, so the crowd never settles

// A 60 x 60 m level: a floor with a grid of 7 x 7 square pillars that agents must weave through.
void BuildLevel(engine::Node& level) {
    level.AddComponent<engine::NavMeshSource>();
    engine::Node& floor = level.CreateChild("Floor");
    floor.SetPosition({0.f, -0.5f, 0.f});
    floor.AddComponent<engine::BoxCollider>().SetSize({kSide, 1.f, kSide});
    for (int x = 0; x < 7; ++x) {
        for (int z = 0; z < 7; ++z) {
            engine::Node& pillar = level.CreateChild("Pillar");
            pillar.SetPosition(
                {-22.5f + 7.5f * static_cast<float>(x), 1.f, -22.5f + 7.5f * static_cast<float>(z)});
            pillar.AddComponent<engine::BoxCollider>().SetSize({2.f, 2.f, 2.f});
        }
    }
}

// Where agent i starts and where it walks: rows across the level, each to the far side.
glm::vec3 Start(int i) {
    return {-26.f + 0.52f * static_cast<float>(i % 100), 0.f, -26.f + 2.f * static_cast<float>(i / 100)};
}
glm::vec3 Goal(int i, bool back) {
    const glm::vec3 s = Start(i);
    return back ? s : glm::vec3(-s.x, 0.f, 26.f);
}

struct Level {
    engine::testing::TestWorld test;
    engine::NavMeshSurface* surface;
    std::vector<engine::NavMeshAgent*> agents;

    explicit Level(int agentCount) {
        engine::SetLogToStderr(false);
        engine::Node& level = test.CreateNode("Level");
        BuildLevel(level);
        surface = &level.AddComponent<engine::NavMeshSurface>();
        surface->BuildNavMesh();
        for (int i = 0; i < agentCount; ++i) {
            engine::Node& node = test.CreateNode("Agent");
            node.SetPosition(Start(i));
            agents.push_back(&node.AddComponent<engine::NavMeshAgent>());
            agents.back()->SetRadius(0.25f);
            agents.back()->SetDestination(Goal(i, false));
        }
    }
};

// One crowd step through the engine: the navigation system's frame step, node syncing included.
void BM_CrowdUpdate(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    auto& navigation = level.test.GetWorld().Service<engine::NavigationWorld>();
    level.test.GetWorld().Frame(kFrame);  // sets the frame time the step reads
    long frame = 0;
    for (auto _ : state) {
        if (++frame % kSwapFrames == 0) {
            for (std::size_t i = 0; i < level.agents.size(); ++i) {
                level.agents[i]->SetDestination(Goal(static_cast<int>(i), (frame / kSwapFrames) % 2 == 1));
            }
        }
        navigation.Step(engine::FramePhase::AfterUpdate);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same crowd on the same mesh, driven by hand in DetourCrowd, with the same agent parameters.
void BM_RawCrowdUpdate(benchmark::State& state) {
    // The same mesh: the same colliders through the engine's own build.
    engine::SetLogToStderr(false);
    engine::testing::TestWorld test;
    engine::Node& levelNode = test.CreateNode("Level");
    BuildLevel(levelNode);
    std::vector<engine::Collider*> colliders;
    levelNode.GetComponentsInChildren<engine::Collider>(colliders);
    engine::NavMeshGeometry geometry;
    for (const engine::Collider* collider : colliders) {
        geometry.AddCollider(*collider, true);
    }
    engine::DetourMeshBuild build = engine::BuildDetourMesh(geometry, engine::NavMeshBuildSettings{});
    dtNavMesh* mesh = build.mesh.get();
    const int count = static_cast<int>(state.range(0));
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(count, 1.f, mesh);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    const float extents[3] = {5.f, 5.f, 5.f};
    dtCrowdAgentParams params{};
    params.radius = 0.25f;
    params.height = 2.f;
    params.maxAcceleration = 8.f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12.f;
    params.pathOptimizationRange = params.radius * 30.f;
    params.separationWeight = 2.f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const auto request = [&](int i, const glm::vec3& target) {
        dtPolyRef ref = 0;
        float point[3];
        query->findNearestPoly(&target.x, extents, crowd->getFilter(0), &ref, point);
        crowd->requestMoveTarget(i, ref, point);
    };
    for (int i = 0; i < count; ++i) {
        const glm::vec3 start = Start(i);
        dtPolyRef ref = 0;
        float point[3];
        query->findNearestPoly(&start.x, extents, crowd->getFilter(0), &ref, point);
        crowd->addAgent(point, &params);
        request(i, Goal(i, false));
    }
    long frame = 0;
    for (auto _ : state) {
        if (++frame % kSwapFrames == 0) {
            for (int i = 0; i < count; ++i) {
                request(i, Goal(i, (frame / kSwapFrames) % 2 == 1));
            }
        }
        crowd->update(kFrame, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    dtFreeNavMeshQuery(query);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_RawCrowdUpdate)->Arg(100)->Unit(benchmark::kMicrosecond);

// A whole surface build of the 60 x 60 m level from its colliders.
void BM_NavBuild(benchmark::State& state) {
    engine::SetLogToStderr(false);
    engine::testing::TestWorld test;
    engine::Node& level = test.CreateNode("Level");
    BuildLevel(level);
    auto& surface = level.AddComponent<engine::NavMeshSurface>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface.BuildNavMesh());
    }
    state.counters["polygons"] = static_cast<double>(surface.PolygonCount());
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

}  // namespace
