#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

// Keeps the tutorial arrow on its target, asking again every frame so that a step shown later still
// points there.
class ArrowBatProduce : public engine::LogicComponent {
public:
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo<ArrowBatProduce>& t) {
        t.Field("target", &ArrowBatProduce::target);
    }

private:
    void PointAtTarget();

    engine::Ref<engine::Node> target;
};
