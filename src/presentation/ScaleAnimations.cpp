/*
 * Plays authored lists of scale steps as one tween sequence on the node. Play and Pulse of both
 * components go through PlayFrom into the shared PlaySteps and differ in the step they begin with.
 * The two components differ in how a step stores its scale, a vector or a single number, and the
 * `toScale` argument evens that out.
 */
#include "presentation/ScaleAnimations.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace {

// A step of no length is a jump to its scale. Its authored curve is ignored: a flash of no length
// would end where it began.
template <class Steps, class ToScale>
void PlaySteps(engine::Node& node, const Steps& steps, std::size_t first, ToScale toScale) {
    // An animation started while another runs would otherwise have two tweens writing the same
    // scale. This stops the node's other tweens as well.
    engine::Tween::KillTweensOf(node);
    engine::TweenSequence sequence = engine::Tween::Sequence();
    // A `first` at or past the end appends nothing, so Pulse on a list of one step just stops what
    // was playing.
    for (std::size_t i = first; i < steps.size(); ++i) {
        const auto& step = steps[i];
        const engine::Ease ease = step.Duration > 0.f ? step.Ease : engine::Ease::Linear;
        // A negative authored duration counts as 0.
        sequence.Append(
            engine::Tween::ScaleTo(node, toScale(step.Scale), std::max(step.Duration, 0.f), ease));
    }
    sequence.For(node);
}

}  // namespace

void BaseAnimation::Start() {
    // Objects that start while the level is still settling stay still; those that start later,
    // such as ones spawned in play, animate.
    if (_playOnStart && engine::Time::TimeSinceLevelLoad() > kLevelSettleSeconds) {
        Play();
    }
}

void ScaleStepAnim::StepSettings::Describe(engine::TypeInfo<StepSettings>& t) {
    t.Field("Duration", &StepSettings::Duration)
        .Field("Ease", &StepSettings::Ease)
        .Field("Scale", &StepSettings::Scale);
}

void ScaleStepAnim::Play() {
    PlayFrom(0);
}

void ScaleStepAnim::Pulse() {
    // Skips step 0 and goes from the current scale. With scales 0, 1.2 and 1, Play shrinks the
    // node to 0 first, while Pulse swells it to 1.2 and settles at 1.
    PlayFrom(1);
}

void ScaleStepAnim::PlayFrom(std::size_t first) {
    PlaySteps(GetNode(), _steps, first, [](const glm::vec3& scale) { return scale; });
}

void ScaleStepAnim::Describe(engine::TypeInfo<ScaleStepAnim>& t) {
    t.Base<BaseAnimation>().Field("_steps", &ScaleStepAnim::_steps).Operation("Pulse", &ScaleStepAnim::Pulse);
}

void ScaleStepUpAnimation::StepSettings::Describe(engine::TypeInfo<StepSettings>& t) {
    t.Field("Duration", &StepSettings::Duration)
        .Field("Ease", &StepSettings::Ease)
        .Field("Scale", &StepSettings::Scale);
}

void ScaleStepUpAnimation::Play() {
    PlayFrom(0);
}

void ScaleStepUpAnimation::Pulse() {
    PlayFrom(1);
}

void ScaleStepUpAnimation::PlayFrom(std::size_t first) {
    // One number scales all three axes alike: 1.2 becomes (1.2, 1.2, 1.2).
    PlaySteps(GetNode(), _steps, first, [](float scale) { return glm::vec3{scale}; });
}

void ScaleStepUpAnimation::Describe(engine::TypeInfo<ScaleStepUpAnimation>& t) {
    t.Base<BaseAnimation>()
        .Field("_skinnedMeshRenderer", &ScaleStepUpAnimation::_skinnedMeshRenderer)
        .Field("_steps", &ScaleStepUpAnimation::_steps)
        .Operation("Pulse", &ScaleStepUpAnimation::Pulse);
}
