#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Node;
}
class ParticlePooler;

// Done when the player gives an item away. Its own arrow shows while the step does; every hide puts a
// drop effect on the step's spot, so a completion, which hides twice, shows two.
class FtueDrop : public FTUEBaseItem {
public:
    void Show() override;
    void Hide() override;
    void CompleteFTUE() override;
    void Construct(ParticlePooler& particlePooler);

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueDrop>& t);

private:
    void OnItemDropped();
    void SetArrowActive(bool active);

    engine::Ref<ParticlePooler> _particlePooler;
    engine::Ref<engine::Node> _arrow;
};
