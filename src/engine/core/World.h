#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// Where in a frame a system runs. A frame is, in order: FrameBegin (input), pending Starts, every
// fixed step (FixedUpdate, then PhysicsStep), Update, AfterUpdate (timed sequences, timers, tweens),
// Animation, PostUpdate, deferred destruction and scene changes, Render.
enum class FramePhase { FrameBegin, PhysicsStep, AfterUpdate, Animation, Render, Count };

// One of a world's engine services (see `World::Service`). It hears what happens to the objects of
// the world, so that whatever it keeps about them can go with them.
class WorldService {
public:
    virtual ~WorldService() = default;
    virtual void OnComponentStopped(LogicComponent& /*component*/) {}  // deactivated or about to be freed
    virtual void OnObjectDestroyed(Object& /*object*/) {}  // a node or component about to be freed
    virtual void OnSceneDestroyed(Scene& /*scene*/) {}     // unloaded: its nodes are gone, it is next
};

// A service driven by the frame loop (physics, sequences, animation, rendering ...), registered for
// its phases with `World::AddSystem`.
class FrameSystem : public WorldService {
public:
    virtual void Step(FramePhase phase) = 0;
};

// Frame loop settings. Every field has a sane default; `World` clamps what is out of range.
struct WorldConfig {
    float fixedDeltaTime = 0.02f;  ///< Seconds per physics step. [Limit: > 0]
    int maxFixedStepsPerFrame =
        8;  ///< Steps one frame may run; the rest of a long frame is dropped. [Limit: >= 1]
    float maximumDeltaTime = 1.f / 3;  ///< Longest frame the clock accepts, in seconds. [Limit: > 0]
    int targetFrameRate = 60;          ///< Frames per second the runner aims for. [Limit: > 0]
};

// What the parts of one whole frame cost on the real clock (the machine's, never the game's), in
// seconds.
struct FrameTimings {
    long frame = 0;       ///< The frame's number (`TimeState::frameCount`); 0 before any frame ended.
    float update = 0.f;   ///< Input, Starts, Update, sequences, animation, PostUpdate, destruction.
    float physics = 0.f;  ///< Every fixed step of the frame: FixedUpdate and the simulation.
    float render = 0.f;   ///< The Render phase.
    float Total() const { return update + physics + render; }
};

// Owns the scenes and runs the frame loop. One world runs at a time; it installs its clock for the
// static `Time` calls while it exists.
class World {
public:
    explicit World(const WorldConfig& config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();  // the running world, or null

    // ---- Scenes --------------------------------------------------------------------
    Scene& CreateScene(std::string name, int buildIndex = -1);
    Scene& PersistentScene() { return *_persistent; }  // kept across every load
    void KeepAcrossLoads(Node& root);                  // moves a root node into the persistent scene
    void UnloadScene(Scene& scene);                    // at the end of the frame
    std::size_t SceneCount() const {
        return _scenes.size();
    }  // loaded scenes, the persistent one not counted
    Scene& SceneAt(std::size_t index) const { return *_scenes[index]; }
    void MarkLevelLoaded();  // restarts `Time::TimeSinceLevelLoad`

    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const;

    // ---- Frame loop ----------------------------------------------------------------
    void Frame(float realDeltaSeconds);                                    // runs one whole frame
    void AddSystem(FrameSystem& system, FramePhase phase, int order = 0);  // lower order runs first
    void RemoveSystem(FrameSystem& system);
    void AtEndOfFrame(std::function<void()> action);  // after this frame's destruction
    const WorldConfig& Config() const { return _config; }
    const FrameTimings& LastFrameTimings() const { return _lastFrame; }  // the frame that ended last

    // The world's one instance of an engine service (sequences, tweens, physics ...), made on first
    // use as `T(World&)` and freed after the scenes when the world ends. A service that runs in the
    // frame registers itself with `AddSystem` in its constructor.
    template <class T>
    T& Service();
    TimeState& Clock() { return _time; }

    // ---- Destruction ---------------------------------------------------------------
    void Destroy(Node& node, float delaySeconds = 0.f);  // at the end of the frame (or a later one)
    void Destroy(Component& component, float delaySeconds = 0.f);

    // ---- Creation without callbacks --------------------------------------------------
    // While a hold lives, nodes and components that are built get no callbacks; when the last hold
    // ends, everything built under it is created and activated in tree order. Loaders build whole
    // trees this way so that no component sees a half-built tree.
    class ActivationHold {
    public:
        explicit ActivationHold(World& world);
        ~ActivationHold();
        ActivationHold(const ActivationHold&) = delete;
        ActivationHold& operator=(const ActivationHold&) = delete;

    private:
        World& _world;
    };

    // ---- Application ---------------------------------------------------------------
    void SetApplicationFocus(bool focused);  // OnApplicationFocus on every active component
    void SetApplicationPaused(bool paused);  // OnApplicationPause on every active component
    void Quit();                             // OnApplicationQuit on every active component, once
    void RequestQuit() { _quitRequested = true; }
    bool IsQuitRequested() const { return _quitRequested; }

    // Called by nodes and components; not for game code.
    void RegisterComponent(LogicComponent& component);
    void RefreshActivation(Node& subtree);
    void RefreshActivation(LogicComponent& component);

private:
    struct TimedDestroy {
        double time;
        Ref<Object> target;
    };
    struct SystemSlot {
        FrameSystem* system;
        int order;
    };
    enum PhaseList { kFixed, kUpdate, kPost, kPhaseListCount };

    void AdvanceClock(float realDeltaSeconds);
    void MergePendingComponents();
    void RunPendingStarts();
    void RunFixedSteps();
    void Dispatch(PhaseList list);
    template <class Call>
    void DispatchList(PhaseList list, const char* callback, Call call);
    void SetStepping(LogicComponent& component, bool stepping);
    void RemoveFromLists(LogicComponent& component);
    void SortList(int list);
    static bool RunsBefore(const LogicComponent* a, const LogicComponent* b);
    void NotifyDestroyed(Object& object);
    void StepSystems(FramePhase phase);
    void RunDeferredDestruction();
    void RunEndOfFrameActions();
    void DestroyNow(Object& target);
    void DestroyNode(Node& node);
    void DestroyComponent(Component& component);
    void DestroyComponentCallbacks(Component& component);
    void Unregister(LogicComponent& component);
    void NotifyStopped(LogicComponent& component);
    void ForEachActiveComponent(const std::function<void(LogicComponent&)>& action);
    void DestroyScene(Scene& scene);
    void SetActivation(LogicComponent& component);
    void QueueDestroy(Object& target, bool& queued, float delaySeconds);
    void RunSceneUnloads();

    WorldConfig _config;
    TimeState _time;
    TimeState* _previousTime;
    World* _previousWorld;
    double _accumulator = 0.0;
    std::unique_ptr<Scene> _persistent;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::vector<LogicComponent*> _lists[kPhaseListCount];  // stepping components only, in run order
    bool _listHoles = false;
    std::vector<LogicComponent*> _pendingAdd;
    std::vector<LogicComponent*> _pendingStart;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<TimedDestroy> _timedDestroys;
    std::vector<std::function<void()>> _endOfFrame;
    std::vector<std::unique_ptr<WorldService>> _services;  // in the order they were made
    std::vector<WorldService*> _serviceSlots;              // by `detail::ServiceSlot<T>()`
    std::vector<SystemSlot> _systems[static_cast<int>(FramePhase::Count)];
    std::vector<Ref<Node>> _held;
    std::vector<LogicComponent*> _startBatch;
    int _holds = 0;
    std::uint64_t _nextSerial = 1;
    FrameTimings _lastFrame;
    bool _quitRequested = false;
    bool _quitSent = false;
};

namespace detail {
// Each service type's index into a world's table of services, the same in every world: a lookup is
// asked for many times a frame, and a search of the services by type would cost a cast for each.
std::size_t NextServiceSlot();
template <class T>
std::size_t ServiceSlot() {
    static const std::size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

template <class T>
T& World::Service() {
    const std::size_t slot = detail::ServiceSlot<T>();
    if (slot < _serviceSlots.size() && _serviceSlots[slot]) {
        return *static_cast<T*>(_serviceSlots[slot]);
    }
    auto owned = std::make_unique<T>(*this);
    T& service = *owned;
    _services.push_back(std::move(owned));
    if (slot >= _serviceSlots.size()) {
        _serviceSlots.resize(slot + 1, nullptr);
    }
    _serviceSlots[slot] = &service;
    return service;
}

template <class T>
void World::FindComponents(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& scene : _scenes) {
        scene->FindComponents<T>(out, includeInactive);
    }
    _persistent->FindComponents<T>(out, includeInactive);
}

template <class T>
T* World::FindComponent(bool includeInactive) const {
    for (const auto& scene : _scenes) {
        if (T* found = scene->FindComponent<T>(includeInactive)) {
            return found;
        }
    }
    return _persistent->FindComponent<T>(includeInactive);
}

}  // namespace engine
