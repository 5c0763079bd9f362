#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/World.h"

namespace engine {

class NavCrowd;
class NavMeshAgent;
class NavMeshSurface;

// The world's navigation: the active surfaces and the enabled agents. Once a frame, after Update and
// before the timed sequences, every surface's crowd steps on the scaled frame time, so destinations
// set in FixedUpdate or Update are followed the same frame and PostUpdate sees where agents went.
// An agent goes to the surface nearest to it when it is enabled, moved by code or warped, and when a
// surface appears or is rebuilt. Made on first use by `World::Service<NavigationWorld>()`.
class NavigationWorld final : public FrameSystem {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;

    std::size_t SurfaceCount() const { return _surfaces.size(); }  // active, built or not
    std::size_t AgentCount() const { return _agents.size(); }      // enabled, on a surface or not

    // The surface point nearest `position` inside the box, over every active built surface.
    NavCrowd* FindSurface(const glm::vec3& position, const glm::vec3& halfExtents, glm::vec3& point) const;

    // ---- Frame system --------------------------------------------------------------
    void Step(FramePhase phase) override;
    void OnComponentStopped(LogicComponent& component) override;

    // ---- Called by the navigation components ---------------------------------------
    void Add(NavMeshSurface& surface);
    void Add(NavMeshAgent& agent);
    void Rebuilt(NavMeshSurface& surface, NavCrowd* old);  // its crowd was replaced (or dropped)
    bool Place(NavMeshAgent& agent, bool report);          // onto the nearest surface, where its node is

private:
    void Remove(NavMeshSurface& surface);
    void Remove(NavMeshAgent& agent);
    void Evict(const NavCrowd& crowd);  // every agent on it leaves
    void PlaceWaiting();
    bool AnySurfaceBuilt() const;

    World& _world;
    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
    std::vector<NavMeshAgent*> _moved;  // reused every step
};

}  // namespace engine
