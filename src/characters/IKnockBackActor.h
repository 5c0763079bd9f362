#pragma once

#include "engine/core/Event.h"

namespace engine {
class NavMeshAgent;
class Node;
}  // namespace engine

// Anything a hit can push back: it names what moves, what faces, and tells its knock-back when it is hit.
class IKnockBackActor {
public:
    virtual ~IKnockBackActor() = default;
    virtual engine::NavMeshAgent* NavmeshAgent() = 0;  // paused while pushed; may be none
    virtual engine::Node& Actor() = 0;                 // the node that is moved
    virtual engine::Node& LocalBody() = 0;             // the node whose forward is the facing
    virtual engine::Event<>& OnKnockBack() = 0;        // raised by the actor when it is hit
};
