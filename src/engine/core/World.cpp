/*
 * Runs a game world frame by frame: it advances the clock, starts new components, steps fixed and
 * per-frame callbacks, destroys what was queued, then renders. Components register here, wait for
 * their Start, and only then enter the sorted lists that the dispatch loops walk. Changes asked
 * for in the middle of a frame are mostly parked in pending queues and applied at one fixed point,
 * so callbacks can create, stop or destroy things while lists are being walked. Services hear
 * about stops and destruction before the memory goes.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {

// Hands out 0, 1, 2 and so on, one number for each service type on its first lookup. The count is
// shared by all worlds, so a world's slot table can have null gaps for types it has not used.
std::size_t detail::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

namespace {

World* g_current = nullptr;

using RealClock = std::chrono::steady_clock;

float Seconds(RealClock::duration duration) {
    return std::chrono::duration<float>(duration).count();
}

// Visits a parent before its children. The child count is read again on each turn, so children
// appended by the visitor are visited too.
template <class Visit>
void VisitTree(Node& root, Visit&& visit) {
    visit(root);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        VisitTree(root.ChildAt(i), visit);
    }
}

}  // namespace

// Out-of-range settings fall back to usable values before the clock copies them. The previous
// clock and world are remembered and put back by the destructor, so nested worlds must end in the
// reverse order of their creation.
World::World(const WorldConfig& config) : _config(config) {
    _config.fixedDeltaTime = _config.fixedDeltaTime > 0.f ? _config.fixedDeltaTime : 0.02f;
    _config.maxFixedStepsPerFrame = std::max(1, _config.maxFixedStepsPerFrame);
    _config.maximumDeltaTime = _config.maximumDeltaTime > 0.f ? _config.maximumDeltaTime : 1.f / 3;
    _config.targetFrameRate = std::max(1, _config.targetFrameRate);
    _time.fixedDeltaTime = _config.fixedDeltaTime;
    _time.targetFrameRate = _config.targetFrameRate;
    _previousTime = TimeState::current;
    TimeState::current = &_time;
    _previousWorld = g_current;
    g_current = this;
    _persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
}

// Scenes go first, while the services still exist to hear about it and the static clock still
// points here for the destruction callbacks. DestroyScene erases the scene from the list, which is
// what ends the loop.
World::~World() {
    while (!_scenes.empty()) {
        DestroyScene(*_scenes.back());
    }
    DestroyScene(*_persistent);
    _services.clear();
    _serviceSlots.clear();
    TimeState::current = _previousTime;
    g_current = _previousWorld;
}

World* World::Current() {
    return g_current;
}

// ---- Scenes ------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, int buildIndex) {
    _scenes.push_back(std::make_unique<Scene>(*this, std::move(name), buildIndex));
    return *_scenes.back();
}

void World::KeepAcrossLoads(Node& root) {
    if (root.Parent()) {
        LogWarning("Only a root node can be kept across scene loads; '" + root.Name() + "' has a parent");
        return;
    }
    if (&root.GetScene() == _persistent.get()) {
        return;
    }
    // Detach hands over ownership of the node; until it is pushed into the persistent scene below,
    // this local pointer is all that keeps the subtree alive.
    std::unique_ptr<Node> owned;
    root.Detach(owned);
    // Each node stores its own scene pointer, so the whole subtree has to be switched, not just
    // the root.
    VisitTree(root, [this](Node& node) { node._scene = _persistent.get(); });
    _persistent->_roots.push_back(std::move(owned));
}

// Only sets a flag, so the scene stays usable until RunSceneUnloads at the end of the frame. A
// request for the persistent scene is ignored.
void World::UnloadScene(Scene& scene) {
    if (&scene != _persistent.get()) {
        scene._unloadQueued = true;
    }
}

void World::MarkLevelLoaded() {
    _time.levelLoadTime = _time.time;
}

// ---- Frame loop ----------------------------------------------------------------------

void World::Frame(float realDeltaSeconds) {
    // Timed on the real clock: what the frame costs the machine, whatever the game's clock says.
    // Nothing in the game reads these times, so a headless run stays the same run.
    const RealClock::time_point start = RealClock::now();
    AdvanceClock(realDeltaSeconds);
    StepSystems(FramePhase::FrameBegin);
    // Starts come before the merge because a started component is queued for the lists there;
    // merging right after lets it get its first FixedUpdate and Update in this same frame.
    RunPendingStarts();
    MergePendingComponents();
    const RealClock::time_point physicsStart = RealClock::now();
    RunFixedSteps();
    const RealClock::time_point physicsEnd = RealClock::now();
    Dispatch(kUpdate);
    StepSystems(FramePhase::AfterUpdate);
    StepSystems(FramePhase::Animation);
    Dispatch(kPost);
    // Runs before Render, so nodes destroyed during this frame are already gone when the render
    // systems step.
    RunDeferredDestruction();
    const RealClock::time_point renderStart = RealClock::now();
    StepSystems(FramePhase::Render);
    const RealClock::time_point end = RealClock::now();
    _lastFrame.frame = _time.frameCount;
    _lastFrame.update = Seconds(physicsStart - start) + Seconds(renderStart - physicsEnd);
    _lastFrame.physics = Seconds(physicsEnd - physicsStart);
    _lastFrame.render = Seconds(end - renderStart);
}

// Real time takes the full delta, while game time is capped first and scaled second. With a cap of
// 1/3 s and a scale of 0.5, a 2 s stall adds 2 s to realTime but only about 0.167 s to time.
// Negative deltas count as 0.
void World::AdvanceClock(float realDeltaSeconds) {
    const float real = std::max(0.f, realDeltaSeconds);
    _time.unscaledDeltaTime = real;
    _time.realTime += real;
    _time.deltaTime = std::min(real, _config.maximumDeltaTime) * _time.timeScale;
    _time.time += _time.deltaTime;
    ++_time.frameCount;
}

void World::RunFixedSteps() {
    // Steps are whole: the remainder carries into the next frame. A frame that asks for more steps
    // than the cap drops the excess instead of falling further behind with every frame.
    const double step = _time.fixedDeltaTime;
    // Float deltas summed in a double can end a hair below a whole step; the slack still counts
    // that as a step, leaving the accumulator at most this much below zero.
    constexpr double kSlack = 1e-9;
    _accumulator += _time.deltaTime;
    int steps = 0;
    while (_accumulator + kSlack >= step && steps < _config.maxFixedStepsPerFrame) {
        // While this is set, Time::DeltaTime returns the fixed step, for FixedUpdate and the
        // physics systems alike.
        _time.inFixedStep = true;
        Dispatch(kFixed);
        StepSystems(FramePhase::PhysicsStep);
        _time.inFixedStep = false;
        _accumulator -= step;
        ++steps;
    }
    if (_accumulator + kSlack >= step) {
        // With a step of 0.02, a cap of 8 and 0.25 s accumulated, 8 steps use 0.16 and leave 0.09;
        // the remainder kept is 0.01, and the other 4 steps are dropped.
        _accumulator = std::fmod(_accumulator, step);
    }
}

void World::Dispatch(PhaseList list) {
    switch (list) {
        case kFixed:
            DispatchList(list, "FixedUpdate", [](LogicComponent& c) { c.FixedUpdate(); });
            break;
        case kUpdate:
            DispatchList(list, "Update", [](LogicComponent& c) { c.Update(); });
            break;
        default:
            DispatchList(list, "PostUpdate", [](LogicComponent& c) { c.PostUpdate(); });
            break;
    }
}

template <class Call>
void World::DispatchList(PhaseList list, const char* callback, Call call) {
    // The lists hold only stepping components. Nothing is added or moved while a phase runs (additions
    // wait for the next frame, removals leave holes), so indexing stays valid whatever the callbacks
    // do. One try around the loop keeps the per-component path as short as a plain virtual call.
    const std::vector<LogicComponent*>& entries = _lists[list];
    const std::size_t count = entries.size();
    std::size_t i = 0;
    LogicComponent* current = nullptr;
    while (i < count) {
        try {
            for (; i < count; ++i) {
                // A null entry is a component that was removed since the last merge, possibly by
                // an earlier callback of this same loop.
                if ((current = entries[i])) {
                    call(*current);
                }
            }
        } catch (const std::exception& error) {
            ReportCallbackFailure(*current, callback, error);
            // The throw skipped the loop's own increment, so i still points at the component that
            // failed. If entry 3 throws, this resumes at entry 4; without it the same callback
            // would run again forever.
            ++i;
        }
    }
}

void World::AddSystem(FrameSystem& system, FramePhase phase, int order) {
    auto& slots = _systems[static_cast<int>(phase)];
    // upper_bound places a new system after those of equal order, so ties run in the order they
    // were added: a second 0 added to orders 0 and 5 lands between them.
    auto at = std::upper_bound(slots.begin(), slots.end(), order,
                               [](int o, const SystemSlot& slot) { return o < slot.order; });
    slots.insert(at, {&system, order});
}

void World::RemoveSystem(FrameSystem& system) {
    for (auto& slots : _systems) {
        std::erase_if(slots, [&system](const SystemSlot& slot) { return slot.system == &system; });
    }
}

void World::StepSystems(FramePhase phase) {
    auto& slots = _systems[static_cast<int>(phase)];
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].system->Step(phase);
    }
}

void World::AtEndOfFrame(std::function<void()> action) {
    _endOfFrame.push_back(std::move(action));
}

// ---- Registration and Start ------------------------------------------------------------

void World::RegisterComponent(LogicComponent& component) {
    // The serial grows with each registration and breaks ties between equal execution orders, so
    // it must be set before the component can be sorted.
    component._serial = _nextSerial++;
    _pendingStart.push_back(&component);
}

// Stopping takes effect at once, while starting waits for the next merge. Stopping also clears a
// waiting entry, so switching off and on again within a frame leaves one live entry in the queue.
void World::SetStepping(LogicComponent& component, bool stepping) {
    if (component._stepping == stepping) {
        return;
    }
    component._stepping = stepping;
    if (stepping) {
        _pendingAdd.push_back(&component);
    } else {
        RemoveFromLists(component);
    }
}

void World::RemoveFromLists(LogicComponent& component) {
    for (int list = 0; list < kPhaseListCount; ++list) {
        if (component._slot[list] >= 0) {
            // Nulled rather than erased: erasing would shift the entries behind it, breaking both
            // the slots stored in other components and a dispatch loop that is running.
            _lists[list][component._slot[list]] = nullptr;
            component._slot[list] = -1;
            _listHoles = true;
        }
    }
    std::replace(_pendingAdd.begin(), _pendingAdd.end(), &component, static_cast<LogicComponent*>(nullptr));
}

void World::MergePendingComponents() {
    // Holes do not record which list they are in, so any hole marks all the lists for cleaning;
    // otherwise just the lists that gain a component are sorted again.
    bool changed[kPhaseListCount] = {_listHoles, _listHoles, _listHoles};
    constexpr unsigned kBits[kPhaseListCount] = {kPhaseFixedUpdate, kPhaseUpdate, kPhasePostUpdate};
    for (LogicComponent* component : _pendingAdd) {
        if (!component || !component->_stepping) {
            continue;
        }
        for (int list = 0; list < kPhaseListCount; ++list) {
            if ((component->_phases & kBits[list]) && component->_slot[list] < 0) {
                _lists[list].push_back(component);
                component->_slot[list] = 0;  // placed for real when the list is sorted below
                changed[list] = true;
            }
        }
    }
    _pendingAdd.clear();
    for (int list = 0; list < kPhaseListCount; ++list) {
        if (changed[list]) {
            SortList(list);
        }
    }
    _listHoles = false;
}

void World::SortList(int list) {
    auto& entries = _lists[list];
    // Nulls must go before sorting, because RunsBefore dereferences both of its arguments. The
    // slots are then rewritten, since RemoveFromLists uses them to find entries without a search.
    std::erase(entries, nullptr);
    std::sort(entries.begin(), entries.end(), RunsBefore);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i]->_slot[list] = static_cast<int>(i);
    }
}

// Lower execution order runs first, then the older serial: (order 0, serial 7), (-10, 9) and (0,
// 3) run as 9, 3, 7. Serials are unique, so the result does not depend on std::sort being
// unstable.
bool World::RunsBefore(const LogicComponent* a, const LogicComponent* b) {
    return a->_executionOrder != b->_executionOrder ? a->_executionOrder < b->_executionOrder
                                                    : a->_serial < b->_serial;
}

void World::RunPendingStarts() {
    // Components that are not active yet keep waiting; those added during a Start wait for the next frame.
    _startBatch.swap(_pendingStart);
    std::erase(_startBatch, nullptr);
    std::sort(_startBatch.begin(), _startBatch.end(), RunsBefore);
    for (std::size_t i = 0; i < _startBatch.size(); ++i) {
        LogicComponent* component = _startBatch[i];
        if (!component) {
            continue;  // destroyed by an earlier Start of this batch
        }
        if (!component->_activeNotified) {
            _pendingStart.push_back(component);
            continue;
        }
        component->_started = true;
        // Done before Start so that a deactivation inside Start can still undo it. In the opposite
        // order, a component that switched itself off there would be put back among the stepping
        // ones.
        SetStepping(*component, true);
        Guarded(*component, "Start", [component] { component->Start(); });
    }
    _startBatch.clear();
}

// ---- Activation ------------------------------------------------------------------------

World::ActivationHold::ActivationHold(World& world) : _world(world) {
    ++_world._holds;
}

World::ActivationHold::~ActivationHold() {
    if (--_world._holds > 0) {
        return;
    }
    std::vector<Ref<Node>> held;
    // The list is swapped out first because the callbacks below may open another hold and add to
    // it. Nodes destroyed in the meantime have null Refs and are skipped.
    held.swap(_world._held);
    for (const Ref<Node>& node : held) {
        if (Node* alive = node.Get()) {
            _world.RefreshActivation(*alive);
        }
    }
}

void World::RefreshActivation(Node& subtree) {
    if (_holds > 0) {
        _held.emplace_back(subtree);
        return;
    }
    // Indexing rather than iterators: callbacks may add components and children as the walk goes.
    for (std::size_t i = 0; i < subtree.ComponentCount(); ++i) {
        if (auto* logic = dynamic_cast<LogicComponent*>(&subtree.ComponentAt(i))) {
            SetActivation(*logic);
        }
    }
    for (std::size_t i = 0; i < subtree.ChildCount(); ++i) {
        RefreshActivation(subtree.ChildAt(i));
    }
}

void World::RefreshActivation(LogicComponent& component) {
    if (_holds > 0) {
        // The hold list stores nodes, so the component's whole node is refreshed later. Repeated
        // entries do no harm, since SetActivation returns early when nothing has changed.
        _held.emplace_back(component.GetNode());
        return;
    }
    SetActivation(component);
}

// Compares what the component should be with what it was last told, and sends just the callbacks
// that close the gap. OnCreate runs once, when the node is first active in the tree, even if the
// component itself is disabled.
void World::SetActivation(LogicComponent& component) {
    const Node& node = component.GetNode();
    if (node.IsActiveInTree() && !component._created && !component._dying) {
        component._created = true;
        Guarded(component, "OnCreate", [&component] { component.OnCreate(); });
    }
    // Worked out after OnCreate, because that callback may disable the component or deactivate its
    // node.
    const bool live = component._enabled && node.IsActiveInTree() && !component._dying;
    if (live == component._activeNotified) {
        return;
    }
    // Recorded before the callbacks, so a nested call made from one of them compares against the
    // new state instead of sending the same callback twice.
    component._activeNotified = live;
    // A component that has not started yet stays out of the lists; RunPendingStarts adds it once
    // its turn comes.
    SetStepping(component, live && component._started);
    if (live) {
        Guarded(component, "OnActivate", [&component] { component.OnActivate(); });
    } else {
        Guarded(component, "OnDeactivate", [&component] { component.OnDeactivate(); });
        NotifyStopped(component);
    }
}

void World::NotifyDestroyed(Object& object) {
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i]->OnObjectDestroyed(object);
    }
}

void World::NotifyStopped(LogicComponent& component) {
    for (std::size_t i = 0; i < _services.size(); ++i) {  // by index: a listener may make a service
        _services[i]->OnComponentStopped(component);
    }
}

// ---- Destruction -----------------------------------------------------------------------

void World::Destroy(Node& node, float delaySeconds) {
    QueueDestroy(node, node._destroyQueued, delaySeconds);
}

void World::Destroy(Component& component, float delaySeconds) {
    QueueDestroy(component, component._destroyQueued, delaySeconds);
}

// An immediate request is queued once, guarded by the flag. A delayed one leaves the flag alone,
// so the target can still be destroyed earlier; its timed entry then holds a null Ref and is
// dropped. Delays count in scaled time, so they stand still at time scale 0.
void World::QueueDestroy(Object& target, bool& queued, float delaySeconds) {
    if (delaySeconds > 0.f) {
        _timedDestroys.push_back({_time.time + delaySeconds, Ref<Object>(target)});
    } else if (!queued) {
        queued = true;
        _destroyQueue.emplace_back(target);
    }
}

void World::RunDeferredDestruction() {
    // Destruction callbacks may destroy more, unload scenes or queue end-of-frame work: run until quiet.
    for (int round = 0; round < 64; ++round) {
        for (auto& timed : _timedDestroys) {
            if (timed.time <= _time.time + kClockSlack && timed.target) {
                _destroyQueue.push_back(timed.target);
                // Resetting marks the entry as handed over, so the erase below removes it together
                // with entries whose target is already gone.
                timed.target.Reset();
            }
        }
        std::erase_if(_timedDestroys, [](const TimedDestroy& timed) { return !timed.target; });
        if (_destroyQueue.empty() && _endOfFrame.empty() &&
            std::none_of(_scenes.begin(), _scenes.end(), [](const auto& s) { return s->_unloadQueued; })) {
            return;
        }
        std::vector<Ref<Object>> queue;
        // Requests made by the callbacks go into the emptied queue and are handled in the next
        // round. If a parent and its child are both queued, parent first, the child's Ref is null
        // by its turn.
        queue.swap(_destroyQueue);
        for (const Ref<Object>& target : queue) {
            if (Object* alive = target.Get()) {
                DestroyNow(*alive);
            }
        }
        RunSceneUnloads();
        RunEndOfFrameActions();
    }
    LogError("Destruction at the end of the frame did not settle after 64 rounds; the rest waits a frame");
}

void World::RunSceneUnloads() {
    for (std::size_t i = 0; i < _scenes.size();) {
        if (_scenes[i]->_unloadQueued) {
            // The scene erases itself from the list, so the next one slides into index i and i
            // must not advance.
            DestroyScene(*_scenes[i]);
        } else {
            ++i;
        }
    }
}

void World::RunEndOfFrameActions() {
    std::vector<std::function<void()>> actions;
    // An action queued by another action lands in the fresh list and runs in the next round,
    // normally still within this frame.
    actions.swap(_endOfFrame);
    for (auto& action : actions) {
        action();
    }
}

void World::DestroyNow(Object& target) {
    if (auto* node = dynamic_cast<Node*>(&target)) {
        DestroyNode(*node);
    } else if (auto* component = dynamic_cast<Component*>(&target)) {
        DestroyComponent(*component);
    }
}

void World::DestroyNode(Node& node) {
    // First every component of the subtree stops (OnDeactivate), then each is told it ends (OnDestroy),
    // then the subtree is freed, which turns every Ref to it null.
    VisitTree(node, [this](Node& n) {
        // Marks the node as queued, so a Destroy call from one of the callbacks does not queue it
        // again.
        n._destroyQueued = true;
        for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
            if (auto* logic = dynamic_cast<LogicComponent*>(&n.ComponentAt(i))) {
                // Set before SetActivation, which then treats the component as not live and also
                // skips OnCreate for one that was never active.
                logic->_dying = true;
                SetActivation(*logic);
            }
        }
    });
    VisitTree(node, [this](Node& n) {
        for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
            DestroyComponentCallbacks(n.ComponentAt(i));
        }
        NotifyDestroyed(n);
    });
    // Takes over the subtree from its parent or scene and frees it on return, after the services
    // have been notified.
    std::unique_ptr<Node> owned;
    node.Detach(owned);
}

void World::DestroyComponent(Component& component) {
    if (auto* logic = dynamic_cast<LogicComponent*>(&component)) {
        logic->_dying = true;
        SetActivation(*logic);
    }
    DestroyComponentCallbacks(component);
    auto& components = component._node->_components;
    // Erasing the owning pointer frees the component, so the reference must not be used after this
    // line.
    std::erase_if(components, [&component](const auto& owned) { return owned.get() == &component; });
}

void World::DestroyComponentCallbacks(Component& component) {
    component._dying = true;
    if (auto* logic = dynamic_cast<LogicComponent*>(&component)) {
        Guarded(*logic, "OnDestroy", [logic] { logic->OnDestroy(); });
        // Comes after OnDestroy so that anything the callback put back into the lists or queues is
        // cleared before the memory is freed.
        Unregister(*logic);
    }
    NotifyDestroyed(component);
}

void World::Unregister(LogicComponent& component) {
    RemoveFromLists(component);
    std::replace(_pendingStart.begin(), _pendingStart.end(), &component,
                 static_cast<LogicComponent*>(nullptr));
    // Nulled in place because RunPendingStarts may be walking this batch right now; it checks each
    // entry for null.
    std::replace(_startBatch.begin(), _startBatch.end(), &component, static_cast<LogicComponent*>(nullptr));
}

// Takes the last root each time and reads the count again, so roots created by destruction
// callbacks are destroyed as well. The persistent scene is only emptied; the world frees the
// object itself.
void World::DestroyScene(Scene& scene) {
    while (scene.RootCount() > 0) {
        DestroyNode(scene.RootAt(scene.RootCount() - 1));
    }
    if (&scene == _persistent.get()) {
        return;
    }
    for (std::size_t i = 0; i < _services.size(); ++i) {  // by index: a listener may make a service
        _services[i]->OnSceneDestroyed(scene);
    }
    std::erase_if(_scenes, [&scene](const auto& owned) { return owned.get() == &scene; });
}

// ---- Application -----------------------------------------------------------------------

void World::ForEachActiveComponent(const std::function<void(LogicComponent&)>& action) {
    std::vector<Ref<LogicComponent>> active;
    auto collect = [&active](Scene& scene) {
        for (std::size_t r = 0; r < scene.RootCount(); ++r) {
            VisitTree(scene.RootAt(r), [&active](Node& node) {
                for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
                    auto* logic = dynamic_cast<LogicComponent*>(&node.ComponentAt(i));
                    if (logic && logic->_activeNotified) {
                        active.emplace_back(logic);
                    }
                }
            });
        }
    };
    for (const auto& scene : _scenes) {
        collect(*scene);
    }
    collect(*_persistent);
    for (const auto& component : active) {
        if (LogicComponent* alive = component.Get()) {
            action(*alive);
        }
    }
}

void World::SetApplicationFocus(bool focused) {
    ForEachActiveComponent([focused](LogicComponent& c) {
        Guarded(c, "OnApplicationFocus", [&c, focused] { c.OnApplicationFocus(focused); });
    });
}

void World::SetApplicationPaused(bool paused) {
    ForEachActiveComponent([paused](LogicComponent& c) {
        Guarded(c, "OnApplicationPause", [&c, paused] { c.OnApplicationPause(paused); });
    });
}

void World::Quit() {
    if (_quitSent) {
        return;
    }
    // Set before the callbacks, so a Quit call from inside OnApplicationQuit returns at once.
    // RequestQuit leaves this flag alone, so a later Quit still notifies the components.
    _quitSent = true;
    _quitRequested = true;
    ForEachActiveComponent(
        [](LogicComponent& c) { Guarded(c, "OnApplicationQuit", [&c] { c.OnApplicationQuit(); }); });
}

}  // namespace engine
