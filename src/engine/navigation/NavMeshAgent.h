#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

class NavCrowd;
class NavigationWorld;
template <class T>
class TypeInfo;

// A character that walks the navigation surfaces: given a destination, it finds a path and moves its
// node along it in the crowd of its surface, steering around the other agents. While enabled it owns
// its node's position (and turn, unless told not to); moving the node by code puts the agent where the
// node went. Disabled, it leaves the node alone and forgets its path: disable, move, enable is how the
// game teleports one. An agent that is enabled where no surface is stays off the surface and says so.
class NavMeshAgent final : public LogicComponent {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // ---- Path ----------------------------------------------------------------------
    // Starts a path to the surface point nearest `target`; false, with a log line, when the agent is
    // off the surface or nothing of the surface is near `target`. A target at the agent's own
    // position stops it.
    bool SetDestination(const glm::vec3& target);
    glm::vec3 Destination() const;  // the last one set while a path lasts, else the agent's position
    void ResetPath();               // stops following the path; the agent slows down and stands
    bool HasPath() const { return _hasPath; }
    bool PathPending() const;         // the path is asked for but not found yet
    bool IsPathPartial() const;       // the destination is out of reach: it walks to the nearest point
    float RemainingDistance() const;  // m along the path; infinite while pending, 0 without a path

    // ---- Placement -----------------------------------------------------------------
    bool IsOnNavMesh() const { return _crowd != nullptr; }
    // Puts the enabled agent at the surface point nearest `position` and drops its path; false, with a
    // log line, when no surface is there (the agent then stays where it was).
    bool Warp(const glm::vec3& position);
    glm::vec3 Velocity() const;  // m/s, zero off the surface

    // ---- Settings (each takes effect at once) ----------------------------------------
    float Speed() const { return _speed; }                        // m/s, top speed
    void SetSpeed(float speed);                                   // [Limit: >= 0]
    float Acceleration() const { return _acceleration; }          // m/s²
    void SetAcceleration(float acceleration);                     // [Limit: >= 0]
    float AngularSpeed() const { return _angularSpeed; }          // degrees per second the node turns
    void SetAngularSpeed(float degreesPerSecond);                 // [Limit: >= 0]
    float StoppingDistance() const { return _stoppingDistance; }  // m short of the destination it stops
    void SetStoppingDistance(float distance);                     // [Limit: >= 0]
    float Radius() const { return _radius; }                      // m
    void SetRadius(float radius);                                 // [Limit: > 0; clamped to 0.01]
    float Height() const { return _height; }                      // m
    void SetHeight(float height);                                 // [Limit: > 0; clamped to 0.01]
    float BaseOffset() const { return _baseOffset; }              // m the node stands above the surface
    void SetBaseOffset(float offset) { _baseOffset = offset; }
    bool UpdatesRotation() const { return _updateRotation; }  // turns the node toward where it goes
    void SetUpdateRotation(bool update) { _updateRotation = update; }

    // ---- Engine callbacks ----------------------------------------------------------
    void OnActivate() override;

private:
    friend struct ContentAccess;
    friend class NavCrowd;
    friend class NavigationWorld;
    static void Describe(TypeInfo<NavMeshAgent>& t);
    static glm::vec3 PlacementReach();  // half extents of the box searched for the surface

    void ApplySettings();
    dtCrowdAgentParams CrowdParams();
    bool RequestPath();
    void Join(NavCrowd& crowd, const glm::vec3& point);  // into the crowd at a point of its surface
    void Leave();                                        // out of its crowd, keeping the path wanted
    bool NodeMoved() const;                              // by code, since the agent drove it
    void DriveNode(float deltaTime);                     // after it stepped
    void CheckArrival();
    const dtCrowdAgent* CrowdAgent() const;
    glm::vec3 AgentPosition() const;
    bool ReportOff(const char* what);

    float _speed = 3.5f;
    float _acceleration = 8.f;
    float _angularSpeed = 120.f;
    float _stoppingDistance = 0.f;
    float _radius = 0.5f;
    float _height = 2.f;
    float _baseOffset = 0.f;
    bool _updateRotation = true;

    // Run-time state, kept by NavigationWorld and the agent's crowd.
    NavCrowd* _crowd = nullptr;
    int _index = -1;
    glm::vec3 _destination{0.f};
    glm::vec3 _pathEnd{0.f};  // where the path ends on the surface (short of an unreachable target)
    glm::vec3 _written{0.f};  // the node position the agent last gave
    bool _hasPath = false;
    bool _arrived = false;      // within the stopping distance: the crowd no longer steers it
    bool _offReported = false;  // off the surface, and said so once
};

}  // namespace engine
