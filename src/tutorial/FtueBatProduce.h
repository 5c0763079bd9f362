/*
 * Declares a step that waits for one gameplay event: activation and deactivation decide when it
 * listens, and the event's handler calls CompleteFTUE.
 */
#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Collider;
}

// Done when the bat building makes a bat.
class FtueBatProduce : public FTUEBaseItem {
public:
    void CompleteFTUE() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FtueBatProduce>& t);

private:
    void OnBatSpawned();
};
