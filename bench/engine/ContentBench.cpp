// Content: instantiating a template from the world's cache, cloning a live subtree, and raising calls
// wired in content.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "../AllocationCount.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/TypeRegistry.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/World.h"

namespace {

// The strings in `Describe` are the keys the squad template uses, so a field renamed here must be
// renamed there too. The limbs' Health gives no values, while the root and the leaves set their
// own hit points.
struct Health : engine::Component {
    int hitPoints = 10;
    float armour = 0.f;
    static void Describe(engine::TypeInfo<Health>& t) {
        t.Field("hitPoints", &Health::hitPoints).Field("armour", &Health::armour);
    }
};

// Holds one reference to a node and one to a component, so making a squad includes resolving links
// inside the tree as well as filling plain values.
struct Mover : engine::LogicComponent {
    float speed = 1.f;
    std::string gait = "walk";
    engine::Ref<engine::Node> target;
    engine::Ref<Health> health;
    static void Describe(engine::TypeInfo<Mover>& t) {
        t.Field("speed", &Mover::speed)
            .Field("gait", &Mover::gait)
            .Field("target", &Mover::target)
            .Field("health", &Mover::health);
    }
};

// Root, four limbs, fifteen leaves: 20 nodes. Every node has Health; each limb a Mover pointing at
// its first leaf and at the root's Health.
std::string SquadTemplate() {
    std::string limbs;
    // Runs on across the limbs and is not reset, which keeps the ids unique: the limbs start at
    // leaf0, leaf4, leaf8 and leaf12.
    int leaf = 0;
    for (int limb = 0; limb < 4; ++limb) {
        std::string leaves;
        // Three limbs of four leaves and a last one of three give 15; with the four limbs and the
        // root that makes the 20 nodes by which the benchmarks multiply.
        const int count = limb == 3 ? 3 : 4;
        // Taken before the inner loop moves `leaf` on, or the limb would point at the first leaf
        // of the next limb.
        const std::string firstLeaf = "leaf" + std::to_string(leaf);
        for (int i = 0; i < count; ++i, ++leaf) {
            leaves +=
                std::string(i ? "," : "") + R"({"id": "leaf)" + std::to_string(leaf) + R"(", "name": "Leaf",
                "position": [0, 1, 0], "components": [{"type": "Bench.Health", "hitPoints": 3}]})";
        }
        limbs += std::string(limb ? "," : "") + R"({"name": "Limb", "rotation": {"euler": [0, 90, 0]},
            "components": [{"type": "Bench.Health"}, {"type": "Bench.Mover", "speed": 2.5, "gait": "run",
                "target": {"ref": ")" +
                 firstLeaf + R"("}, "health": {"ref": "root"}}],
            "children": [)" +
                 leaves + "]}";
    }
    return R"({"kind": "template", "root": {"id": "root", "name": "Squad", "tag": "Enemy",
        "components": [{"type": "Bench.Health", "hitPoints": 50, "armour": 0.5}], "children": [)" +
           limbs + "]}}";
}

// A temporary assets root holding the squad template while it lives.
class SquadAssets {
public:
    // The process id in the directory's name keeps two runs at the same time from sharing, and
    // deleting, each other's files.
    SquadAssets()
        : _root(std::filesystem::temp_directory_path() /
                ("nightfarm-content-bench-" + std::to_string(::getpid()))) {
        engine::RegisterComponentType<Health>("Bench.Health");
        engine::RegisterComponentType<Mover>("Bench.Mover");
        std::filesystem::create_directories(_root / "Bench");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anything instantiates from it.
        std::ofstream(_root / "Bench/Squad.json") << SquadTemplate();
        // The old root must be read before the next line replaces it, since the destructor puts it
        // back.
        _previous = engine::AssetsRoot();
        engine::SetAssetsRoot(_root);
    }
    // The benchmarks declare this object before their world, so it is destroyed after it, and the
    // files outlast the world that loaded them.
    ~SquadAssets() {
        engine::SetAssetsRoot(_previous);
        std::filesystem::remove_all(_root);
    }

private:
    std::filesystem::path _root;
    std::filesystem::path _previous;
};

// Destroys what the loop made now and then, outside the timing, so the scene stays small.
template <class DestroyAll>
void ClearEvery(benchmark::State& state, engine::World& world, std::int64_t& made, DestroyAll&& destroyAll) {
    // Counts every call and goes on at the 256th, 512th and so on; `made` belongs to the caller,
    // so the count lasts from one iteration to the next.
    if (++made % 256 != 0) {
        return;
    }
    state.PauseTiming();
    destroyAll();
    // Run while the clock is stopped, so that the frame following the destruction is not charged
    // to the next iteration.
    world.Frame(0.02f);
    state.ResumeTiming();
}

void BM_TemplateInstantiate(benchmark::State& state) {
    SquadAssets assets;
    engine::World world;
    engine::Scene& scene = world.CreateScene("Bench");
    // Loads the template once before the loop, so the iterations find it in the world's cache and
    // a template that fails to load ends the benchmark here.
    if (auto first = engine::Instantiate("Bench/Squad", scene); !first) {
        state.SkipWithError(first.Error().ToString().c_str());
        return;
    }
    std::int64_t made = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        auto node = engine::Instantiate("Bench/Squad", scene);
        benchmark::DoNotOptimize(node);
        ClearEvery(state, world, made, [&] {
            // Takes every root, the squad made before the loop included, as nothing later uses
            // that one. Walking upward by index relies on `Destroy` leaving the list as it is
            // until the frame in `ClearEvery`; with immediate removal every other root would be
            // passed over.
            for (std::size_t i = 0; i < scene.RootCount(); ++i) {
                world.Destroy(scene.RootAt(i));
            }
        });
    }
    allocations.Report(state, "allocs");
    // The 20 is the node count of `SquadTemplate` and has to change with it; 1000 iterations
    // report 20000 nodes.
    state.SetItemsProcessed(state.iterations() * 20);  // nodes
}
BENCHMARK(BM_TemplateInstantiate);

void BM_CloneSubtree(benchmark::State& state) {
    SquadAssets assets;
    engine::World world;
    engine::Scene& scene = world.CreateScene("Bench");
    auto original = engine::Instantiate("Bench/Squad", scene);
    if (!original) {
        state.SkipWithError(original.Error().ToString().c_str());
        return;
    }
    // Clones get a parent of their own, so the cleanup can destroy all its children and leave the
    // original, which each iteration copies, alone.
    engine::Node& pool = scene.CreateNode("Pool");
    std::int64_t made = 0;
    for (auto _ : state) {
        auto node = engine::Clone(*original.Value(), &pool);
        benchmark::DoNotOptimize(node);
        ClearEvery(state, world, made, [&] {
            for (std::size_t i = 0; i < pool.ChildCount(); ++i) {
                world.Destroy(pool.ChildAt(i));
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * 20);  // nodes
}
BENCHMARK(BM_CloneSubtree);

// ---- Wired calls -----------------------------------------------------------------------
// One handler on one component, reached by a direct engine::Event raise and by a wired call: the call
// should cost at most twice the direct raise, and neither allocates.

struct Gauge : engine::Component {
    // Adds a different nonzero amount for each value, so both kinds of raise leave a trace: true
    // then false adds 3.
    void SetFull(bool full) { fills += full ? 1 : 2; }
    void Fill(int amount) { fills += static_cast<std::uint64_t>(amount); }
    std::uint64_t fills = 0;
    static void Describe(engine::TypeInfo<Gauge>& t) {
        // `Wire` finds a handler by these strings, so they must agree with the names the wired
        // benchmarks pass.
        t.Operation("SetFull", &Gauge::SetFull).Operation("Fill", &Gauge::Fill);
    }
};

// The world owns the gauge, so the reference is good only while the caller's world lives.
Gauge& MakeGauge(engine::World& world) {
    engine::RegisterComponentType<Gauge>("Bench.Gauge");
    return world.CreateScene("Bench").CreateNode("Gauge").AddComponent<Gauge>();
}

// Shared by the three benchmarks below, so that they differ only in how the event reaches the
// gauge. The callable is a template parameter, which spares each raise the cost of a type-erased
// wrapper.
template <class RaiseEvent>
void RaiseLoop(benchmark::State& state, const Gauge& gauge, RaiseEvent&& raise) {
    bool full = false;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        // Flips the flag before passing it: the first raise gets true, the second false, so the
        // argument is not a constant.
        raise(full = !full);
        benchmark::ClobberMemory();
    }
    allocations.Report(state, "allocs_per_raise");
    benchmark::DoNotOptimize(gauge.fills);
}

void BM_DirectEventRaise(benchmark::State& state) {
    engine::World world;
    Gauge& gauge = MakeGauge(world);
    engine::Event<bool> event;
    // Binds the same member function that the wired benchmark reaches by name, which makes the two
    // times comparable.
    event.Subscribe(&gauge, &Gauge::SetFull);
    RaiseLoop(state, gauge, [&](bool full) { event.Raise(full); });
}
BENCHMARK(BM_DirectEventRaise);

// The call is handed the event's own argument.
void BM_WiredCallRaise(benchmark::State& state) {
    engine::World world;
    Gauge& gauge = MakeGauge(world);
    engine::WiredEvent<bool> event;
    // Wiring by name can fail, and is checked before the loop so that an event without its handler
    // is not timed.
    if (auto wired = event.Wire(gauge, "SetFull"); !wired) {
        state.SkipWithError(wired.Error().ToString().c_str());
        return;
    }
    RaiseLoop(state, gauge, [&](bool full) { event.Raise(full); });
}
BENCHMARK(BM_WiredCallRaise);

// The call is handed its constant instead.
void BM_WiredCallConstantRaise(benchmark::State& state) {
    engine::World world;
    Gauge& gauge = MakeGauge(world);
    engine::WiredEvent<bool> event;
    // The 3 is stored with the call and replaces the raised flag: each raise adds 3 to `fills`,
    // whether `full` is true or false.
    if (auto wired = event.Wire(gauge, "Fill", 3); !wired) {
        state.SkipWithError(wired.Error().ToString().c_str());
        return;
    }
    RaiseLoop(state, gauge, [&](bool full) { event.Raise(full); });
}
BENCHMARK(BM_WiredCallConstantRaise);

}  // namespace
