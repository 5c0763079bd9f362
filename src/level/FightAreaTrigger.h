#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}
class FTUEBaseItem;
class FTUEController;

// The fight area's edge: the vampire walking in completes the tutorial steps that wait for it.
class FightAreaTrigger : public engine::LogicComponent {
public:
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FightAreaTrigger>& t);

private:
    engine::Ref<FTUEController> ftuecontroller;    // kept for the editor, not read
    std::vector<engine::Ref<FTUEBaseItem>> items;  // completed last first
};
