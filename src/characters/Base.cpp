/*
 * Keeps the base's bats supplied with drained cows, moves the vampire and her bats between base
 * and arena, and brings her back after death. Changes to the bat and cow lists mostly end in
 * AssignTaskToBats, which shares the cows out in a cycle kept across calls. Game events subscribed
 * in OnActivate drive the teleports, the bats' reset and the tutorial's completion. Start records
 * the vampire's first position, which later serves as the bats' place at home, and the saved
 * tutorial flag decides where she appears.
 */
#include "characters/Base.h"

#include <algorithm>
#include <string>

#include "characters/Bat.h"
#include "characters/Cow.h"
#include "characters/ITutorialSpawn.h"
#include "core/GameplayEvents.h"
#include "core/IBloodOrbPile.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "framework/save/ISaveSystem.h"
#include "level/LevelEndTrigger.h"
#include "level/TeleportGate.h"
#include "player/MovementController.h"
#include "player/Vampire.h"
#include "tutorial/FTUEController.h"
#include "unlockables/BatBuilding.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

namespace {

// Matches by address, so two different cows are never taken for the same one.
template <class T>
bool Lists(const std::vector<engine::Ref<T>>& list, const T& item) {
    return std::any_of(list.begin(), list.end(),
                       [&](const engine::Ref<T>& each) { return each.Get() == &item; });
}

// Takes out the first entry only: a cow listed twice leaves with two calls.
template <class T>
bool RemoveOne(std::vector<engine::Ref<T>>& list, const T& item) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const engine::Ref<T>& each) { return each.Get() == &item; });
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

}  // namespace

// Until this has run, the tutorial reads as not complete and its completion is not saved.
void Base::Construct(ISaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
}

// Without a gate that has a spawn point, ToArena returns before moving anyone.
void Base::SetArenaPortal(TeleportGate* gate) {
    _arenaPortal = gate;
}

void Base::SetCurrentBaseNavmesh(engine::NavMeshSurface* surface) {
    _navmeshSurface = surface;
}

// ---- Bats and cows -----------------------------------------------------------------------

void Base::AddBats(Bat& bat) {
    // A bat that is already listed is not added twice, but the cows are still handed round again,
    // to all bats and not just to this one.
    if (!Lists(_bats, bat)) {
        _bats.emplace_back(&bat);
    }
    AssignTaskToBats();
}

// The remaining bats keep their cows; no new round is started.
void Base::RemoveBats(Bat& bat) {
    RemoveOne(_bats, bat);
}

void Base::AddDeadCows(Cow& cow) {
    if (Lists(_resources, cow)) {
        return;
    }
    _resources.emplace_back(&cow);
    AssignTaskToBats();
}

void Base::RemoveDeadCows(Cow& cow) {
    // A cow that was not listed changes nothing, so the bats are not given new cows for it.
    if (RemoveOne(_resources, cow)) {
        AssignTaskToBats();
    }
}

// The cows go round: each bat takes the next cow nobody took in the current cycle, and once every
// ready cow has been handed out the cycle starts over. The index and the taken list outlive the call,
// so the next assignment goes on where this one stopped. A lone cow goes to every bat, unrecorded.
void Base::AssignTaskToBats() {
    ForgetDestroyed();
    for (std::size_t i = 0; i < _bats.size(); ++i) {
        if (_resources.empty()) {
            // With no cow ready the bats are told nothing; SetCowResource is not called to clear
            // what they had.
            engine::Log("_resource count is " + std::to_string(_resources.size()));
            continue;
        }
        for (std::size_t j = 0; j < _resources.size(); ++j) {
            if (HandOut(*_bats[i], *_resources[j])) {
                break;
            }
        }
    }
}

// True means the cow was recorded in the cycle and the bat is served; false sends the caller on to
// the next cow, even when a lone cow has just been given.
bool Base::HandOut(Bat& bat, Cow& cow) {
    const bool taken = Lists(_assignedResources, cow);
    const std::size_t ready = _resources.size();
    if (!taken && ready >= 2) {
        _assignedResources.emplace_back(&cow);
        bat.SetCowResource(&cow);
        ++resourceIndex;
        return true;
    }
    if (!taken) {
        bat.SetCowResource(&cow);
    }
    // The cycle restarts when a bat meets a taken cow after all were handed out, and that cow is
    // passed over. With cows A and B and four bats, the first two get A and B. The third finds A
    // taken and the index at 2, which clears the list, and then takes B; the fourth takes A.
    if (resourceIndex >= static_cast<std::int32_t>(ready)) {
        resourceIndex = 0;
        _assignedResources.clear();
    }
    return false;
}

// Destroyed bats and cows (a scene torn down piece by piece) drop out of the lists before anyone is
// handed out.
void Base::ForgetDestroyed() {
    // The loops that follow a call to this dereference the entries without a null test, so it has
    // to run before them.
    std::erase_if(_bats, [](const engine::Ref<Bat>& bat) { return !bat; });
    std::erase_if(_resources, [](const engine::Ref<Cow>& cow) { return !cow; });
    std::erase_if(_assignedResources, [](const engine::Ref<Cow>& cow) { return !cow; });
}

// This gift stays outside the cycle: neither the index nor the taken list records it, so the next
// round may give the same bat another cow.
void Base::AssignBat(Cow& cow) {
    ForgetDestroyed();
    if (_bats.empty()) {
        engine::LogError(std::string(ERROR_LOG) + "no bat to give the cow " + cow.GetNode().Name() + " to");
        return;
    }
    _bats.front()->SetCowResource(&cow);
}

// Listed here is a cow the scene says is drained; one already on the list is not listed again, or it
// would take a larger share of the bats.
void Base::UpdateResources() {
    // Empty entries in the scene's list are skipped. The bats are served afterwards even when no
    // cow was added.
    for (auto cow = _cows.rbegin(); cow != _cows.rend(); ++cow) {
        if (*cow && (*cow)->CurrentState() == Cow::CowState::DEAD && !Lists(_resources, **cow)) {
            _resources.emplace_back(*cow);
        }
    }
    AssignTaskToBats();
}

// ---- Moves -------------------------------------------------------------------------------

void Base::Teleport(engine::Node* traveller, ::PortalType portalType) {
    if (!traveller) {
        return;
    }
    // Sent before the move, so the effect plays where the traveller leaves from. It goes out even
    // if the gate turns out to be missing and nobody moves.
    GameplayEvents::SendVFXAction(VFXType::teleport, traveller->Position());
    switch (portalType) {
        // BASE leads out to the arena and ARENA leads home, so these values name the place being
        // left. Tutorial uses the same arrival point as BASE but sends no hide event.
        case ::PortalType::BASE:
            ToArena(*traveller, true);
            break;
        case ::PortalType::Tutorial:
            ToArena(*traveller, false);
            break;
        case ::PortalType::ARENA:
        case ::PortalType::EndTrigger:
            ToBase(*traveller);
            break;
    }
}

void Base::ToArena(engine::Node& traveller, bool hidesTutorial) {
    TeleportGate* gate = _arenaPortal.Get();
    engine::Node* arrival = gate ? gate->SpawnPoint() : nullptr;
    // Leaving here, before movement is switched off, keeps the player from being stuck when there
    // is nowhere to arrive.
    if (!arrival) {
        return;
    }
    const glm::vec3 at = arrival->Position();
    Movement(false);
    MoveTraveller(traveller, at);
    ForgetDestroyed();
    // The effect follows each bat's own move, so it shows at the place of arrival.
    for (auto bat = _bats.rbegin(); bat != _bats.rend(); ++bat) {
        (*bat)->Teleport(at);
        (*bat)->SetState(Bat::NPCState::IDLE);
        GameplayEvents::SendVFXAction(VFXType::poof, (*bat)->GetNode().Position());
    }
    if (hidesTutorial) {
        GameplayEvents::SendFtueHideEvent();
    }
    Movement(true);
    GameplayEvents::SendPortalExitAction();
}

void Base::ToBase(engine::Node& traveller) {
    TeleportGate* gate = _basePortal.Get();
    engine::Node* arrival = gate ? gate->SpawnPoint() : nullptr;
    if (!arrival) {
        return;
    }
    Movement(false);
    MoveTraveller(traveller, arrival->Position());
    ForgetDestroyed();
    // The bats go to the position recorded in Start, not to the gate's spawn point where the
    // traveller arrives.
    for (auto bat = _bats.rbegin(); bat != _bats.rend(); ++bat) {
        (*bat)->Teleport(_position);
        (*bat)->SetState(Bat::NPCState::INSIDE_BASE);
    }
    Movement(true);
    GameplayEvents::SendPortalExitAction();
    // Reached only after an actual arrival; without a spawn point the level's end trigger keeps
    // its state.
    if (LevelEndTrigger* exit = _levelEndTrigger.Get()) {
        exit->ToggleLevelEndTrigger(false);
    }
}

// The gate switched the traveller's controller off for the move; it is switched on once there.
void Base::MoveTraveller(engine::Node& traveller, const glm::vec3& position) {
    engine::CharacterController* controller = traveller.GetComponent<engine::CharacterController>();
    if (controller) {
        controller->SetEnabled(false);
    }
    traveller.SetPosition(position);
    if (controller) {
        // The controller ends up enabled even if it was off before the call.
        controller->SetEnabled(true);
    }
}

void Base::Movement(bool on) {
    if (MovementController* movement = _movementController.Get()) {
        movement->ToggleMovement(on);
    }
}

void Base::ResetBats() {
    TeleportGate* gate = _basePortal.Get();
    engine::Node* home = gate ? gate->SpawnPoint() : nullptr;
    ForgetDestroyed();
    for (auto bat = _bats.rbegin(); bat != _bats.rend(); ++bat) {
        // Without a gate the bats stay where they are, but they still go back to INSIDE_BASE and
        // lose their target.
        if (home) {
            (*bat)->Teleport(home->Position());
        }
        (*bat)->SetState(Bat::NPCState::INSIDE_BASE);
        (*bat)->SetCurrentTarget(nullptr);
    }
}

void Base::InvokeResetCharacter() {
    StartSequence(Co_ResetCharacter());
}

engine::Sequence Base::Co_ResetCharacter() {
    co_await engine::Wait(_delay);
    // Looked up after the wait, since the vampire may have been destroyed during the delay.
    Vampire* vampire = _vampire.Get();
    if (!vampire) {
        co_return;
    }
    vampire->ResetCharacter();
    // The save is read again and replaces the flag in memory, so without a save system she returns
    // to the tutorial's spawn even after completing it.
    _isTutorialComplete = ReadTutorialComplete();
    // Without a tutorial step to name it, the tutorial's spawn is the base's own.
    engine::Node* tutorialSpawn = _ftueIntro ? _ftueIntro->SpawnPosition() : nullptr;
    engine::Node* spawn = _spawnPoint.Get();
    if (!_isTutorialComplete) {
        engine::Log("spawning at ftue spawnPoint");
        // If neither spawn point exists she is reset where she stands, and the building's bats are
        // still spawned.
        spawn = tutorialSpawn ? tutorialSpawn : spawn;
    } else {
        engine::Log("spawning at spawnPoint");
    }
    if (spawn) {
        PlaceVampire(spawn->Position());
    }
    if (BatBuilding* building = _batBuilding.Get()) {
        building->SpawnBattleBats();
    }
}

void Base::PlaceVampire(const glm::vec3& position) {
    if (engine::Node* root = VampireRoot()) {
        MoveTraveller(*root, position);
    }
}

// Moves apply to the node given by Actor(), which is also the one whose position Start records.
engine::Node* Base::VampireRoot() const {
    Vampire* vampire = _vampire.Get();
    return vampire ? &vampire->Actor() : nullptr;
}

// The tutorial's way home announces the win at every physics step the vampire stands there; the save
// is written once, not with every one of them.
void Base::UpdateBasePositionState() {
    engine::Log("Unlock Gym");
    // Kept before the flag is set; read afterwards it would be true at the first call too, and
    // nothing would be saved.
    const bool known = _isTutorialComplete;
    _isTutorialComplete = true;
    if (_saveSystem && !known) {
        _saveSystem->SetValue(TUTORIAL_FIGHT_ID, true, SaveMode::Force);
    }
}

bool Base::ReadTutorialComplete() const {
    return _saveSystem && _saveSystem->GetValue<bool>(TUTORIAL_FIGHT_ID, false);
}

void Base::ExpandBase(int levelNum) {
    // With _requiredLevel at 3, level 2 changes nothing and level 3 opens the fence. Higher levels
    // pass as well and build the mesh again.
    if (levelNum < _requiredLevel) {
        return;
    }
    if (engine::Node* fence = _fence.Get()) {
        // The fence goes before the mesh is built, so that the new mesh can take the opening into
        // account.
        fence->SetActive(false);
    }
    if (engine::NavMeshSurface* surface = _navmeshSurface.Get()) {
        surface->BuildNavMesh();
    }
}

// ---- Callbacks ---------------------------------------------------------------------------

void Base::OnActivate() {
    // Each subscription here has its counterpart in OnDeactivate and the two lists must stay in
    // step. The vampire's own death event is handled apart, from Start to OnDestroy, so it is
    // still heard while the base is inactive.
    GameplayEvents::ResourceUnlockedEvent.Subscribe(this, &Base::UpdateResources);
    GameplayEvents::TeleportAction.Subscribe(this, &Base::Teleport);
    GameplayEvents::OnPlayerDeathAction.Subscribe(this, &Base::ResetBats);
    GameplayEvents::CompleteTutorialFightEvent.Subscribe(this, &Base::UpdateBasePositionState);
    GameplayEvents::GrantCow.Subscribe(this, &Base::AssignTaskToBats);
}

void Base::OnDeactivate() {
    GameplayEvents::ResourceUnlockedEvent.Unsubscribe(this, &Base::UpdateResources);
    GameplayEvents::TeleportAction.Unsubscribe(this, &Base::Teleport);
    GameplayEvents::OnPlayerDeathAction.Unsubscribe(this, &Base::ResetBats);
    GameplayEvents::CompleteTutorialFightEvent.Unsubscribe(this, &Base::UpdateBasePositionState);
    GameplayEvents::GrantCow.Unsubscribe(this, &Base::AssignTaskToBats);
}

void Base::Start() {
    ReportMissingReferences();
    if (Vampire* vampire = _vampire.Get()) {
        vampire->OnPlayerDeadAction.Subscribe(this, &Base::InvokeResetCharacter);
        _listensToVampire = true;
        // Has to be read before PlaceVampire below, which may move her to the tutorial's spawn;
        // the bats would then be sent there on coming home.
        _position = VampireRoot()->Position();
        _rotation = vampire->GetNode().Position();
    }
    _isTutorialComplete = ReadTutorialComplete();
    UpdateResources();
    engine::Node* tutorialSpawn = _ftueIntro ? _ftueIntro->SpawnPosition() : nullptr;
    // With the tutorial open and no spawn named by its step, she stays where the scene put her.
    if (_isTutorialComplete) {
        PlaceVampire(_position);
    } else if (tutorialSpawn) {
        PlaceVampire(tutorialSpawn->Position());
    }
}

void Base::OnDestroy() {
    Vampire* vampire = _vampire.Get();
    // The flag covers a base destroyed before its Start, which has no subscription to give back.
    if (vampire && _listensToVampire) {
        vampire->OnPlayerDeadAction.Unsubscribe(this, &Base::InvokeResetCharacter);
    }
}

// The base plays on without any of these; what goes missing with each is said once.
void Base::ReportMissingReferences() const {
    const std::string& file = GetScene().SourcePath();
    // A scene without a source path is named by its scene name instead, so the message still tells
    // where to look.
    const std::string where =
        (file.empty() ? "scene " + GetScene().Name() : file) + ": Base on node '" + GetNode().Path() + "': ";
    if (!_vampire) {
        engine::LogError(where +
                         "_vampire is not set; the vampire neither starts at its place nor comes back");
    }
    if (!_bloodOrb) {
        engine::LogError(where + "_bloodOrb is not set; new bats have no orb to fill");
    }
    if (!_basePortal) {
        engine::LogError(where + "_basePortal is not set; nobody comes home from the arena");
    }
    if (!_batBuilding) {
        engine::LogError(where + "_batBuilding is not set; bats lost in a fight are not replaced");
    }
}

void Base::Describe(engine::TypeInfo<Base>& t) {
    t.Field("_vampire", &Base::_vampire)
        .Field("_movementController", &Base::_movementController)
        .Field("_bloodOrb", &Base::_bloodOrb)
        .Field("_basePortal", &Base::_basePortal)
        .Field("_endPortal", &Base::_endPortal)
        .Field("_attackDelay", &Base::_attackDelay)
        .Field("_levelEndTrigger", &Base::_levelEndTrigger)
        .Field("_ftueIntro", &Base::_ftueIntro)
        .Field("_delay", &Base::_delay)
        .Field("_spawnPoint", &Base::_spawnPoint)
        .Field("_fence", &Base::_fence)
        .Field("_requiredLevel", &Base::_requiredLevel)
        .Field("_batBuilding", &Base::_batBuilding)
        .Field("_timer", &Base::_timer)
        .Field("_cows", &Base::_cows)
        .Field("_ftueController", &Base::_ftueController)
        .Operation("UpdateResources", &Base::UpdateResources)
        .Operation("AssignTaskToBats", &Base::AssignTaskToBats)
        .Operation("ExpandBase", &Base::ExpandBase)
        .Inject(&Base::Construct);
}
