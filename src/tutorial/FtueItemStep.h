#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Event.h"
#include "presentation/VFXType.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Node;
}
class ParticlePooler;

// A step done by one event of the player's stack (an item taken, an item given away). Its own arrow
// shows while the step does; every hide puts the step's effect on its spot, so a completion, which
// hides twice, shows two.
class FtueItemStep : public FTUEBaseItem {
public:
    void Show() override;
    void Hide() override;
    void CompleteFTUE() override;
    void Construct(ParticlePooler& particlePooler);

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueItemStep>& t);

protected:
    FtueItemStep(engine::Event<>& doneBy, VFXType effect) : _doneBy(&doneBy), _effect(effect) {}

private:
    void OnDone();
    void SetArrowActive(bool active);

    engine::Event<>* _doneBy;
    VFXType _effect;
    engine::Ref<ParticlePooler> _particlePooler;
    engine::Ref<engine::Node> _arrow;
};
