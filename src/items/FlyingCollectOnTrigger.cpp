/*
 * Flies a pickup's children to the tagged collider that touches it. The contact starts GrabMoney,
 * which makes one FlyingMoney per child and hands them all the same progress each frame until the
 * time is up. Each flight fixes its start, arc point, spin and stagger at creation but reads the
 * target's position on every step, so it follows a moving collector.
 */
#include "items/FlyingCollectOnTrigger.h"

#include <algorithm>

#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"

FlyingMoney::FlyingMoney(engine::Node& target, engine::Node& money, float range, float spin,
                         float maxProgressStagger)
    : _money(money), _target(target), _start(money.Position()) {
    _spin = engine::Random::InsideUnitSphere() * 360.f * spin;
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    const float r3 = engine::Random::Value();
    // Sideways offsets are centred on the start, while height has no such shift: with range 4, a
    // draw of 0.75 gives 0.75 * 4 - 2 = 1 sideways but 3 upwards.
    _arc = _start + glm::vec3(r1 * range - range / 2.f, r3 * range, r2 * range - range / 2.f);
    _stagger = engine::Random::Value() * maxProgressStagger;
}

void FlyingMoney::SetProgress(float progress) {
    engine::Node* money = _money.Get();
    const engine::Node* target = _target.Get();
    if (!money || !target) {
        return;
    }
    // A stagger of 0.4 finishes the flight at progress 0.6, and the clamp then holds the child at
    // the collector.
    const float t = std::clamp(progress / (1.f - _stagger), 0.f, 1.f);
    _c = target->Position() + engine::kUp;
    _a = glm::mix(_start, _arc, t);
    // Squaring t delays the pull towards the collector: at t = 0.5, _a is halfway to the arc point
    // but _b only a quarter of the way from there to _c. At t = 1 the blend is exactly _c.
    _b = glm::mix(_arc, _c, std::min(t * t, 1.f));
    money->SetPosition(glm::mix(_a, _b, t));
    money->SetRotation(engine::FromEulerDegrees(_spin * t));
}

void FlyingCollectOnTrigger::OnContactEnter(engine::Collider&, engine::Collider& other) {
    if (_collecting || !other.CompareTag(_collectorTag)) {
        return;
    }
    StartSequence(GrabMoney(engine::Ref<engine::Node>(other.GetNode())));
}

engine::Sequence FlyingCollectOnTrigger::GrabMoney(engine::Ref<engine::Node> collector) {
    _collecting = true;
    _flying.clear();
    auto& tweens = GetWorld().Service<engine::Tweens>();
    engine::Node& self = GetNode();
    // If the collector is already gone no flights are made, yet the full duration still passes and
    // completion is raised.
    for (std::size_t i = 0; i < self.ChildCount() && collector; ++i) {
        engine::Node& child = self.ChildAt(i);
        // A tween still running on the child would compete with SetProgress for its transform.
        tweens.KillTweensOf(child);
        // The first child gets no stagger, so its flight spans the whole duration.
        _flying.emplace_back(*collector, child, _collectRange, _collectSpins,
                             i == 0 ? 0.f : _progressStaggerMax);
    }
    const double start = engine::Time::TimeSinceStart();
    const double end = start + _collectDuration;
    // A duration of 0 skips the loop, and with it the division by that duration.
    while (engine::Time::TimeSinceStart() < end) {
        const auto progress = static_cast<float>((engine::Time::TimeSinceStart() - start) / _collectDuration);
        for (FlyingMoney& money : _flying) {
            money.SetProgress(progress);
        }
        co_await engine::NextFrame();
    }
    // Cleared before the event, so listeners see the grab as over and a new touch can start
    // another.
    _collecting = false;
    _onCollectComplete.Raise();
}

void FlyingCollectOnTrigger::Describe(engine::TypeInfo<FlyingCollectOnTrigger>& t) {
    t.Field("_collectorTag", &FlyingCollectOnTrigger::_collectorTag)
        .Field("_collectDuration", &FlyingCollectOnTrigger::_collectDuration)
        .Field("_collectRange", &FlyingCollectOnTrigger::_collectRange)
        .Field("_collectSpins", &FlyingCollectOnTrigger::_collectSpins)
        .Field("_progressStaggerMax", &FlyingCollectOnTrigger::_progressStaggerMax)
        .Field("_onCollectComplete", &FlyingCollectOnTrigger::_onCollectComplete);
}
