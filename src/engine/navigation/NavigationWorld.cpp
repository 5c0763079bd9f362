/*
 * Keeps the registered surfaces and agents and decides which crowd each agent belongs to. Placing
 * looks for the closest mesh point over all built surfaces and joins that crowd. When a crowd goes
 * away, its agents are first evicted and then placed again like any other waiting agent. The frame
 * step first re-places agents that were moved, then advances each crowd. Surfaces and agents are
 * held as plain pointers, so `OnComponentStopped` has to drop them.
 */
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Node.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

namespace {
// Before the timed sequences (0) and the tweens.
constexpr int kStepOrder = -100;
}  // namespace

NavigationWorld::NavigationWorld(World& world) : _world(world) {
    world.AddSystem(*this, FramePhase::AfterUpdate, kStepOrder);
}

NavigationWorld::~NavigationWorld() {
    _world.RemoveSystem(*this);
}

NavCrowd* NavigationWorld::FindSurface(const glm::vec3& position, const glm::vec3& halfExtents,
                                       glm::vec3& point) const {
    // `point` is written only when a surface is found; with a null result the caller's value is
    // untouched.
    NavCrowd* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (NavMeshSurface* surface : _surfaces) {
        dtPolyRef ref = 0;
        glm::vec3 found;
        if (surface->_crowd && surface->_crowd->FindNearest(position, halfExtents, ref, found)) {
            const float distance = glm::distance(position, found);
            // Being strict, this keeps the surface added first when two are equally near.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = surface->_crowd.get();
                point = found;
            }
        }
    }
    return best;
}

void NavigationWorld::Step(FramePhase /*phase*/) {
    const float deltaTime = Time::DeltaTime();
    if (deltaTime <= 0.f) {
        return;  // paused: agents hold still, and Detour's steering needs a step to divide by
    }
    for (std::size_t i = 0; i < _surfaces.size(); ++i) {
        NavCrowd* crowd = _surfaces[i]->_crowd.get();
        if (!crowd) {
            continue;
        }
        // Moved agents are collected into a list first, because `Leave` and `Place` change crowd
        // membership. This happens before `Update`, so the crowd steps with them where they now
        // belong. One that lands on a surface earlier in the list takes its first step there next
        // frame, as that crowd has already been updated.
        _moved.clear();
        crowd->CollectMoved(_moved);
        for (NavMeshAgent* agent : _moved) {
            agent->Leave();
            Place(*agent, true);
        }
        crowd->Update(deltaTime);
    }
}

void NavigationWorld::OnComponentStopped(LogicComponent& component) {
    if (auto* agent = dynamic_cast<NavMeshAgent*>(&component)) {
        Remove(*agent);
    } else if (auto* surface = dynamic_cast<NavMeshSurface*>(&component)) {
        Remove(*surface);
    }
}

// Adding twice keeps a single entry, but waiting agents are tried again each time.
void NavigationWorld::Add(NavMeshSurface& surface) {
    if (std::find(_surfaces.begin(), _surfaces.end(), &surface) == _surfaces.end()) {
        _surfaces.push_back(&surface);
    }
    PlaceWaiting();
}

void NavigationWorld::Add(NavMeshAgent& agent) {
    if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) {
        _agents.push_back(&agent);
    }
    Place(agent, AnySurfaceBuilt());
}

void NavigationWorld::Rebuilt(NavMeshSurface& surface, NavCrowd* old) {
    if (old) {
        Evict(*old);
    }
    // A surface can be built while it is not registered; its agents are still evicted, but no
    // placing follows until `Add` registers it.
    if (std::find(_surfaces.begin(), _surfaces.end(), &surface) != _surfaces.end()) {
        PlaceWaiting();
    }
}

bool NavigationWorld::Place(NavMeshAgent& agent, bool report) {
    // The search starts from the node's height less the base offset: a node at y 1.0 with an
    // offset of 0.1 searches around y 0.9.
    const glm::vec3 position = agent.GetNode().Position() - glm::vec3(0.f, agent._baseOffset, 0.f);
    glm::vec3 point;
    NavCrowd* crowd = FindSurface(position, NavMeshAgent::PlacementReach(), point);
    if (!crowd) {
        if (report) {
            agent.ReportOff("is not on a navigation surface");
        }
        return false;
    }
    agent.Join(*crowd, point);
    // Joining is not taken for granted; the agent itself is asked whether it is on a mesh now.
    return agent.IsOnNavMesh();
}

void NavigationWorld::Remove(NavMeshSurface& surface) {
    const auto found = std::find(_surfaces.begin(), _surfaces.end(), &surface);
    if (found == _surfaces.end()) {
        return;
    }
    // The surface leaves the list before its agents are evicted, otherwise `PlaceWaiting` could
    // put them straight back on it.
    _surfaces.erase(found);
    if (surface._crowd) {
        Evict(*surface._crowd);
        PlaceWaiting();  // another surface may hold them
    }
}

void NavigationWorld::Remove(NavMeshAgent& agent) {
    agent.Leave();
    // The path is dropped only when the agent itself stops; `Evict` leaves this flag alone.
    agent._hasPath = false;
    std::erase(_agents, &agent);
}

void NavigationWorld::Evict(const NavCrowd& crowd) {
    for (NavMeshAgent* agent : _agents) {
        if (agent->_crowd == &crowd) {
            agent->Leave();
        }
    }
}

// While no surface has been built, waiting is no fault: a surface added before its first build, or
// the last one going when its scene ends, leaves the agents waiting without a word.
void NavigationWorld::PlaceWaiting() {
    const bool report = AnySurfaceBuilt();
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        if (!_agents[i]->IsOnNavMesh()) {
            Place(*_agents[i], report);
        }
    }
}

bool NavigationWorld::AnySurfaceBuilt() const {
    return std::any_of(_surfaces.begin(), _surfaces.end(),
                       [](const NavMeshSurface* s) { return s->HasData(); });
}

}  // namespace engine
