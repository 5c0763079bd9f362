/*
 * Start finds the actor on the assigned node and subscribes to its hit event, so each hit runs
 * Co_KnockBack. That sequence turns the actor's agent off, moves its node frame by frame towards a
 * fixed point behind the facing, and hands over to EndPush, which turns the agent on again.
 * Deactivation during a push goes through EndPush too.
 */
#include "characters/KnockBack.h"

#include <glm/geometric.hpp>

#include "characters/IKnockBackActor.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"

// Call before Start, which resolves the node to its actor once; distance and speed are read by
// each push.
void KnockBack::SetActor(engine::Node& characterBehaviour, float distance, float speed) {
    _characterBehaviour = characterBehaviour;
    _distance = distance;
    _speed = speed;
}

void KnockBack::Start() {
    engine::Node* carrier = _characterBehaviour.Get();
    IKnockBackActor* actor = carrier ? carrier->GetComponent<IKnockBackActor>() : nullptr;
    if (!actor) {
        engine::LogWarning("KnockBack on " + GetNode().Name() + ": _characterBehaviour has nothing to push");
        return;
    }
    _knockBackActor = *actor;
    actor->OnKnockBack().Subscribe(this, &KnockBack::OnKnockBack);
}

// A push cut short by deactivation must not leave the actor's navigation off.
void KnockBack::OnDeactivate() {
    if (_pushing) {
        EndPush();
    }
}

void KnockBack::OnDestroy() {
    if (IKnockBackActor* actor = _knockBackActor.Get()) {
        actor->OnKnockBack().Unsubscribe(this, &KnockBack::OnKnockBack);
    }
}

void KnockBack::OnKnockBack() {
    // The subscription lasts from Start to OnDestroy, so hits also arrive while the component is
    // inactive and are dropped here.
    if (IsActiveAndEnabled()) {
        StartSequence(Co_KnockBack());
    }
}

engine::Sequence KnockBack::Co_KnockBack() {
    IKnockBackActor* actor = _knockBackActor.Get();
    if (!actor) {
        co_return;
    }
    _pushing = true;
    if (engine::NavMeshAgent* agent = actor->NavmeshAgent()) {
        agent->SetEnabled(false);
    }
    // Held as a Ref because the node may be destroyed between frames; the loop tests it before
    // each step.
    engine::Ref<engine::Node> moved = actor->Actor();
    const glm::vec3 facing = actor->LocalBody().Forward();
    // A facing of no length gives no direction: the destination is then the actor's own position
    // and the loop never runs.
    const glm::vec3 dir = glm::length(facing) > 0.00001f ? glm::normalize(facing) : glm::vec3(0.f);
    const glm::vec3 destination = moved->Position() - dir * _distance;
    float distance = glm::distance(moved->Position(), destination);
    // A `_distance` of 3 stops once less than 2 m have been covered or so, within
    // kArrivalDistance; one below 1 moves nothing.
    while (moved && distance > kArrivalDistance) {
        MoveActor(*moved,
                  engine::SlerpVectors(moved->Position(), destination, _speed * engine::Time::DeltaTime()));
        const float now = glm::distance(moved->Position(), destination);
        if (distance - now < kMinimumGain) {
            break;
        }
        distance = now;
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    EndPush();
    StopAllSequences();
}

// Through the actor's controller when it has one, so that walls hold it; otherwise straight there.
void KnockBack::MoveActor(engine::Node& actor, const glm::vec3& to) {
    if (auto* controller = actor.GetComponent<engine::CharacterController>();
        controller && controller->IsEnabled()) {
        // Move takes a displacement, not a position.
        controller->Move(to - actor.Position());
    } else {
        actor.SetPosition(to);
    }
}

void KnockBack::EndPush() {
    _pushing = false;
    IKnockBackActor* actor = _knockBackActor.Get();
    if (engine::NavMeshAgent* agent = actor ? actor->NavmeshAgent() : nullptr) {
        agent->SetEnabled(true);
    }
}

void KnockBack::Describe(engine::TypeInfo<KnockBack>& t) {
    t.Field("_characterBehaviour", &KnockBack::_characterBehaviour)
        .Field("_distance", &KnockBack::_distance)
        .Field("_speed", &KnockBack::_speed);
}
