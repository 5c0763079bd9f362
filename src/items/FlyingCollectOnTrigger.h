#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Node;
}

// One child of a flying pickup on its way to the collector: a curve from where it lay through a
// random point of the pickup's range to one unit above the collector, spinning as it goes.
class FlyingMoney {
public:
    FlyingMoney(engine::Node& target, engine::Node& money, float range, float spin, float maxProgressStagger);

    // Moves the child to `progress` (0 .. 1) of the grab; a staggered child arrives early.
    void SetProgress(float progress);
    float Stagger() const { return _stagger; }

private:
    engine::Ref<engine::Node> _money;
    engine::Ref<engine::Node> _target;
    glm::vec3 _arc{0.f};
    glm::vec3 _spin{0.f};  // Euler degrees at the end of the flight
    glm::vec3 _start{0.f};
    glm::vec3 _a{0.f};
    glm::vec3 _b{0.f};
    glm::vec3 _c{0.f};
    float _stagger = 0.f;
};

// A pickup effect: when the collector touches it, its children fly to the collector over a fixed
// time. A second touch during a grab is ignored.
class FlyingCollectOnTrigger : public engine::LogicComponent {
public:
    engine::WiredEvent<> _onCollectComplete;  // a grab has ended; calls set up in content too

    bool IsCollecting() const { return _collecting; }
    void SetCollectorTag(std::string tag) { _collectorTag = std::move(tag); }  // for pickups built in code
    engine::Sequence GrabMoney(engine::Ref<engine::Node> collector);

    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FlyingCollectOnTrigger>& t);

private:
    std::string _collectorTag;
    float _collectDuration = 1.f;
    float _collectRange = 4.f;
    float _collectSpins = 2.f;
    float _progressStaggerMax = 0.4f;
    bool _collecting = false;
    std::vector<FlyingMoney> _flying;
};
