#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Collider;
}

// A step done by walking into it: the vampire entering its trigger volume completes it.
class TriggerFtue : public FTUEBaseItem {
public:
    void CompleteFTUE() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<TriggerFtue>& t);
};
