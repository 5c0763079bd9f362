#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "characters/IBatBase.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "level/IExpandableBase.h"
#include "level/PortalType.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class NavMeshSurface;
class Node;
}  // namespace engine
class Bat;
class BatBuilding;
class Cow;
class FTUEController;
class IBloodOrbPile;
class ITutorialSpawn;
class LevelEndTrigger;
class MovementController;
class TeleportGate;
class Vampire;

// The player's home camp: the living bats and the cows ready to be harvested, which it hands out to the
// bats in turn; the moves of the vampire and its bats between the base and the arena through the gates;
// the bats sent home when the vampire dies and the vampire's return; the end of the tutorial fight; and
// the base opening up once the player has come far enough. One per game scene, held by the game
// manager as its base camp.
class Base : public engine::LogicComponent, public IBatBase, public IExpandableBase {
public:
    static constexpr const char* TUTORIAL_FIGHT_ID = "tutorial_fight_completed";
    static constexpr const char* ERROR_LOG = "<color=red> ERROR </color>";
    // Its start sweeps the cows for drained ones after each cow has loaded its state and listed itself.
    static constexpr int kExecutionOrder = 10;

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    // ---- Properties ----------------------------------------------------------------
    IBloodOrbPile* BloodOrb() const { return _bloodOrb.Get(); }
    TeleportGate* ArenaPortal() const { return _arenaPortal.Get(); }
    void SetArenaPortal(TeleportGate* gate);
    void SetCurrentBaseNavmesh(engine::NavMeshSurface* surface) override;
    const std::vector<engine::Ref<Cow>>& DeadCows() const { return _resources; }  // ready for harvest
    const std::vector<engine::Ref<Bat>>& Bats() const { return _bats; }
    bool IsTutorialComplete() const { return _isTutorialComplete; }
    int ResourceIndex() const { return resourceIndex; }

    // ---- Bats and cows ---------------------------------------------------------------
    void AddBats(Bat& bat);
    void RemoveBats(Bat& bat) override;
    void AddDeadCows(Cow& cow);
    void RemoveDeadCows(Cow& cow);
    void AssignTaskToBats();
    void AssignBat(Cow& cow);  // for the tutorial: the first bat takes this cow
    void UpdateResources();    // lists every drained cow of the base not listed yet

    // ---- Moves ---------------------------------------------------------------------
    void Teleport(engine::Node* traveller, ::PortalType portalType);
    void ResetBats();             // the vampire died: every bat home
    void InvokeResetCharacter();  // the vampire comes back after `_delay`
    void UpdateBasePositionState();
    void ExpandBase(int levelNum) override;

    // ---- Callbacks -----------------------------------------------------------------
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<Base>& t);

private:
    void ReportMissingReferences() const;
    void ForgetDestroyed();
    bool HandOut(Bat& bat, Cow& cow);  // step of the assignment for one cow; true: the bat is served
    void ToArena(engine::Node& traveller, bool hidesTutorial);
    void ToBase(engine::Node& traveller);
    void MoveTraveller(engine::Node& traveller, const glm::vec3& position);
    void PlaceVampire(const glm::vec3& position);
    engine::Node* VampireRoot() const;
    void Movement(bool on);
    bool ReadTutorialComplete() const;
    engine::Sequence Co_ResetCharacter();

    engine::Ref<Vampire> _vampire;
    engine::Ref<MovementController> _movementController;
    engine::Ref<IBloodOrbPile> _bloodOrb;
    engine::Ref<TeleportGate> _basePortal;
    engine::Ref<TeleportGate> _endPortal;  // kept for the editor, not read
    float _attackDelay = 0.f;              // kept for the editor, not read
    engine::Ref<LevelEndTrigger> _levelEndTrigger;
    engine::Ref<ITutorialSpawn> _ftueIntro;
    float _delay = 2.f;  // s between the vampire's death and its return. [Limit: >= 0]
    engine::Ref<engine::Node> _spawnPoint;
    engine::Ref<engine::Node> _fence;
    std::int32_t _requiredLevel = 0;
    engine::Ref<BatBuilding> _batBuilding;
    float _timer = 0.f;  // kept for the editor, not read
    engine::Ref<TeleportGate> _arenaPortal;
    glm::vec3 _position{0.f};
    glm::vec3 _rotation{0.f};  // recorded at start, not read
    std::vector<engine::Ref<Cow>> _cows;
    std::vector<engine::Ref<Cow>> _resources;
    std::vector<engine::Ref<Cow>> _assignedResources;
    std::vector<engine::Ref<Bat>> _bats;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // project scope: outlives the scene
    engine::Ref<FTUEController> _ftueController;                 // kept for the editor, not read
    bool _isTutorialComplete = false;
    engine::Ref<engine::NavMeshSurface> _navmeshSurface;
    std::int32_t resourceIndex = 0;

    bool _listensToVampire = false;
};
