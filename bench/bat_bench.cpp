// A frame of bats harvesting against the same crowd flown without bat logic, allocations counted. The
// field: the shipped bat template and the base's cows on a 60 m floor, cows on a ring of 12 m round
// the orb's drop zone, bats spread round the drop zone. Each harvesting bat goes to its cow (bats
// share the cows in turn), bites, flies the blood to the drop zone and goes back; the cows are given
// health enough never to die and the orb never fills, so every frame is the same kind of frame. The
// crowd-only field holds the same bats with their logic switched off and a loop in the benchmark that
// sends each to the same two places in turn, setting its destination every frame as a bat does.
// Goal: harvesting within 1.3 of the crowd alone, and no allocation in a steady frame.
//
// A bitten cow bounces: BM_BatsHarvest takes the cows' bounce away to count what the bats themselves
// cost, and BM_BatsHarvestBouncing keeps it, so that the cows' share stays in sight. The bounce runs on
// the storage of the tweens before it, so it too should allocate nothing once warmed up. BM_AssignTaskToBats times the base's round of
// handing the cows to the bats on the same field.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "AllocationCount.h"
#include "characters/Base.h"
#include "characters/Bat.h"
#include "characters/Cow.h"
#include "characters/HealthSystem.h"
#include "core/IBloodOrbPile.h"
#include "core/ISpendableStack.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/services/GameStartup.h"
#include "presentation/ScaleAnimations.h"

namespace {

constexpr int kCows = 8;
constexpr float kCowRing = 12.f;  // m from the drop zone
constexpr int kBatLayer = 10;     // bats do not meet bats, as in the game's layers
constexpr float kStep = 0.02f;    // one physics step per frame
constexpr int kWarmUpFrames = 300;

// An orb that never fills and only counts what it is told of.
class EndlessOrb : public engine::Component, public IBloodOrbPile {
public:
    int CurrentCapacity() const override { return 0; }
    int MaxCapacity() const override { return 1; }
    ISpendableStack* Storage() override { return nullptr; }
    engine::Event<int>& StorageCountChanged() override { return _changed; }
    bool IsGridFull() const override { return false; }

private:
    engine::Event<int> _changed;
};

glm::vec3 OnRing(int index, int count, float radius) {
    const float angle = 6.2831853f * static_cast<float>(index) / static_cast<float>(count);
    return {radius * std::sin(angle), 0.f, radius * std::cos(angle)};
}

struct Field {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Scene* scene = nullptr;
    engine::Node* dropZone = nullptr;
    std::vector<Cow*> cows;
    std::vector<Bat*> bats;

    Field(int batCount, bool batLogic, bool cowsBounce = false) {
        static const bool registered =
            (Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes(), true);
        (void)registered;
        const engine::LogCapture quiet;
        scene = &world->CreateScene("Bench", 1);
        world->Service<engine::PhysicsWorld>().IgnoreLayerCollision(kBatLayer, kBatLayer, true);
        Floor();
        dropZone = &scene->CreateNode("DropZone");
        auto& orb = scene->CreateNode("Orb").AddComponent<EndlessOrb>();
        for (int i = 0; i < (kCows + 2) / 3; ++i) {
            PlaceCows();
        }
        for (int i = 0; i < batCount; ++i) {
            PlaceBat(i, batCount, orb, batLogic);
        }
        if (!cowsBounce) {
            StopBouncing();
        }
        world->Frame(kStep);
        for (Cow* cow : cows) {
            cow->GetComponent<HealthSystem>()->SetHealth(1 << 30);
        }
    }

    void Floor() {
        engine::Node& floor = scene->CreateNode("Floor");
        floor.SetPosition({0.f, -0.5f, 0.f});
        floor.AddComponent<engine::BoxCollider>().SetSize({60.f, 1.f, 60.f});
        floor.AddComponent<engine::NavMeshSource>();
        floor.AddComponent<engine::NavMeshSurface>().BuildNavMesh();
    }

    // The base's cows, three to a template, put on the ring as long as places are left.
    void PlaceCows() {
        engine::Node* herd = engine::Instantiate("Scenes/Game/Cows", *scene).Value();
        std::vector<Cow*> found;
        herd->GetComponentsInChildren(found, true);
        for (Cow* cow : found) {
            if (static_cast<int>(cows.size()) < kCows) {
                cow->GetNode().SetPosition(OnRing(static_cast<int>(cows.size()), kCows, kCowRing));
                cows.push_back(cow);
            }
        }
    }

    void StopBouncing() {
        for (Cow* cow : cows) {
            if (auto* bounce = cow->GetNode().GetComponentInChildren<ScaleStepAnim>(true)) {
                world->Destroy(*bounce);
            }
        }
    }

    void PlaceBat(int index, int count, EndlessOrb& orb, bool batLogic) {
        engine::Node* node = engine::Instantiate("Characters/Bat", *scene).Value();
        node->SetPosition(OnRing(index, count, 2.f));
        Bat* bat = node->GetComponent<Bat>();
        bat->SetDropZone(dropZone);
        bat->SetBloodOrb(&orb);
        bat->SetCowResource(cows[static_cast<std::size_t>(index % kCows)]);
        bat->SetEnabled(batLogic);
        bats.push_back(bat);
    }
};

void Harvest(benchmark::State& state, bool cowsBounce) {
    Field field(static_cast<int>(state.range(0)), true, cowsBounce);
    engine::SetLogToStderr(false);  // the bites' lines are written and go nowhere
    for (int i = 0; i < kWarmUpFrames; ++i) {
        field.world->Frame(kStep);
    }
    long bitesBefore = 0;
    for (const Cow* cow : field.cows) {
        bitesBefore += cow->CurrentBlood();
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        field.world->Frame(kStep);
    }
    allocations.Report(state, "allocs");
    engine::SetLogToStderr(true);
    long bites = -bitesBefore;
    for (const Cow* cow : field.cows) {
        bites += cow->CurrentBlood();
    }
    state.counters["bites"] =
        benchmark::Counter(static_cast<double>(bites), benchmark::Counter::kAvgIterations);
}

void BM_BatsHarvest(benchmark::State& state) {
    Harvest(state, false);
}
BENCHMARK(BM_BatsHarvest)->Arg(32);

void BM_BatsHarvestBouncing(benchmark::State& state) {
    Harvest(state, true);
}
BENCHMARK(BM_BatsHarvestBouncing)->Arg(32);

// The same bats, their logic off: each is sent to its cow and, once in reach, to the drop zone and back.
struct Courier {
    engine::NavMeshAgent* agent;
    glm::vec3 cow;
    bool toCow = true;
};

void BM_CrowdOnly(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)), false);
    std::vector<Courier> couriers;
    for (std::size_t i = 0; i < field.bats.size(); ++i) {
        couriers.push_back({field.bats[i]->GetComponent<engine::NavMeshAgent>(),
                            field.cows[i % kCows]->GetNode().Position()});
    }
    const glm::vec3 drop = field.dropZone->Position();
    const float bite = field.bats.front()->Distance();
    const auto frame = [&] {
        for (Courier& courier : couriers) {
            const glm::vec3 at = courier.agent->GetNode().Position();
            if (glm::distance(at, courier.toCow ? courier.cow : drop) <
                (courier.toCow ? bite : Bat::kDropReach)) {
                courier.toCow = !courier.toCow;
            }
            courier.agent->SetDestination(courier.toCow ? courier.cow : drop);
        }
        field.world->Frame(kStep);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        frame();
    }
    allocations.Report(state, "allocs");
}
BENCHMARK(BM_CrowdOnly)->Arg(32);

// ---- Handing out cows ------------------------------------------------------------------------------

// The base's round of handing its eight ready cows to its bats, as every bitten, reset or drained cow
// and every resting bat asks for it.
void BM_AssignTaskToBats(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)), true);
    Base& base = field.scene->CreateNode("Base").AddComponent<Base>();
    for (Bat* bat : field.bats) {
        base.AddBats(*bat);
    }
    for (Cow* cow : field.cows) {
        base.AddDeadCows(*cow);
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        base.AssignTaskToBats();
    }
    allocations.Report(state, "allocs");
    state.counters["index"] = base.ResourceIndex();
}
BENCHMARK(BM_AssignTaskToBats)->Arg(64);

}  // namespace
