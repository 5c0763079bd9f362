#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSequence.h"

namespace engine {

class Node;

// Static calls that start tweens on the running world's `Tweens` service, as game code expects:
//
//     Tween::Float(0.f, 1.f, 0.3f, Ease::OutQuint, [this](float a) { _fade = a; }).For(GetNode());
//     Tween::ScaleTo(node, 1.2f, 0.15f, Ease::Flash);
//     Tween::KillTweensOf(node, true);
//
// Node tweens run on the node's own world; the others on `World::Current()`. Without a running world
// a call logs an error and returns an empty handle. A tween that is not given a target lives until it
// ends, across scene loads: whatever its callbacks reach must outlive it, or give it a target.
class Tween {
public:
    // ---- Starting ------------------------------------------------------------------
    static TweenHandle Float(float from, float to, float seconds, Ease ease,
                             std::function<void(float)> onUpdate, std::function<void()> onComplete = {});
    static TweenHandle ScaleTo(Node& node, const glm::vec3& scale, float seconds, Ease ease = Ease::Linear);
    static TweenHandle ScaleTo(Node& node, float uniformScale, float seconds, Ease ease = Ease::Linear);
    static TweenHandle MoveTo(Node& node, const glm::vec3& position, float seconds, Ease ease = Ease::Linear);
    static TweenSequence Sequence();

    // ---- Killing -------------------------------------------------------------------
    static int KillTweensOf(const Node& node, bool includeChildren = false, bool complete = false);
    static void KillAll(bool complete = false);
};

}  // namespace engine
