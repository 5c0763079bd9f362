#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

// A handle to a tween sequence: steps run one after another, each starting in the step where the one
// before it ended, with the time left over from that step (so a sequence keeps time exactly whatever
// the frame length). A step's start value is read when the step starts, so `ScaleTo` steps chain
// from wherever the step before them left the node. The sequence runs on its own clock (its delay,
// its `SetUnscaled`); the steps' own delays still apply, their unscaled flags do not. Killing a step
// kills the sequence, and a step whose target is destroyed takes the whole sequence with it.
//
//     Tween::Sequence()
//         .Append(Tween::ScaleTo(node, 1.3f, 0.1f, Ease::OutQuad))
//         .AppendInterval(0.05f)
//         .Append(Tween::ScaleTo(node, 1.f, 0.2f, Ease::OutBounce))
//         .OnComplete([] { ... });
class TweenSequence : public TweenHandle {
public:
    using TweenHandle::TweenHandle;

    // ---- Steps ---------------------------------------------------------------------
    // Takes a tween made in this same step (it has not run yet) out of the running tweens and makes it
    // the next step. A tween that has run already, or belongs to another sequence, is refused with a
    // warning.
    TweenSequence& Append(const TweenHandle& tween);
    TweenSequence& AppendInterval(float seconds);  // a pause between steps [Limit: >= 0]

    // ---- Settings (as on `TweenHandle`, returning the sequence) ----------------------
    TweenSequence& SetTarget(Node& node);
    TweenSequence& For(Node& node) { return SetTarget(node); }
    TweenSequence& SetDelay(float seconds);
    TweenSequence& SetUnscaled(bool unscaled = true);
    TweenSequence& OnComplete(std::function<void()> action);
};

}  // namespace engine
