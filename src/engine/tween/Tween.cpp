/*
 * Forwards static calls to a `Tweens` service and keeps no state of its own. Calls that take a
 * node find the service through `Of`, on the node's own world, whichever world is current. The
 * others ask `Running`, which may come back empty, so they check its result before using it.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {

// Null when no world is current; `call` is the method name put into the log message.
Tweens* Running(const char* call) {
    World* world = World::Current();
    if (!world) {
        LogError(std::string("Tween::") + call + " needs a running world; no tween is started");
        return nullptr;
    }
    return &world->Service<Tweens>();
}

Tweens& Of(const Node& node) {
    return node.GetWorld().Service<Tweens>();
}

}  // namespace

TweenHandle Tween::Float(float from, float to, float seconds, Ease ease, std::function<void(float)> onUpdate,
                         std::function<void()> onComplete) {
    Tweens* tweens = Running("Float");
    // Without a service both callbacks are dropped uncalled, so nothing that waits for
    // `onComplete` will hear of it.
    return tweens ? tweens->Float(from, to, seconds, ease, std::move(onUpdate), std::move(onComplete))
                  : TweenHandle();
}

TweenHandle Tween::ScaleTo(Node& node, const glm::vec3& scale, float seconds, Ease ease) {
    return Of(node).ScaleTo(node, scale, seconds, ease);
}

TweenHandle Tween::ScaleTo(Node& node, float uniformScale, float seconds, Ease ease) {
    // One factor serves all three axes: 1.2 becomes (1.2, 1.2, 1.2).
    return Of(node).ScaleTo(node, glm::vec3(uniformScale), seconds, ease);
}

TweenHandle Tween::MoveTo(Node& node, const glm::vec3& position, float seconds, Ease ease) {
    return Of(node).MoveTo(node, position, seconds, ease);
}

TweenSequence Tween::Sequence() {
    Tweens* tweens = Running("Sequence");
    return tweens ? tweens->Sequence() : TweenSequence();
}

int Tween::KillTweensOf(const Node& node, bool includeChildren, bool complete) {
    return Of(node).KillTweensOf(node, includeChildren, complete);
}

void Tween::KillAll(bool complete) {
    if (Tweens* tweens = Running("KillAll")) {
        tweens->KillAll(complete);
    }
}

}  // namespace engine
