#pragma once

#include <vector>

#include "characters/ITutorialSpawn.h"
#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Node;
}
class CharacterBehaviour;

// The opening fight: the vampire starts at the yard's spawn point with the way home shut, and the step
// is done once more of its enemies have died than `_targetEntities`; then the portal home opens. The
// bat base brings a player who has not won this fight back to the same spawn point.
class FtueIntro : public FTUEBaseItem, public ITutorialSpawn {
public:
    bool IsCompleted = false;  // kept for the editor; the game never sets it

    void Show() override;
    void Hide() override;
    void CompleteFTUE() override;
    engine::Node* SpawnPosition() const override { return _spawnPosition.Get(); }

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<FtueIntro>& t);

private:
    void CountDeath(CharacterBehaviour* enemy);
    void PlaceVampire();
    void SetPortalActive(bool active);
    void ReportMissingReferences() const;

    engine::Ref<engine::Node> _vampire;  // the root the movement controller walks
    engine::Ref<engine::Node> _spawnPosition;
    std::vector<engine::Ref<CharacterBehaviour>> _enemies;
    int _targetEntities = 0;  // deaths that do not yet complete the step: it takes one more
    engine::Ref<engine::Node> _portal;
    int _index = 0;  // deaths counted so far
};
