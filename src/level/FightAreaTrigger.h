#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "level/IFtueStep.h"

namespace engine {
class Collider;
}

// The fight area's edge: the vampire walking in completes the tutorial steps that wait for it.
class FightAreaTrigger : public engine::LogicComponent {
public:
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FightAreaTrigger>& t);

private:
    std::vector<engine::Ref<IFtueStep>> items;  // completed last first
};
