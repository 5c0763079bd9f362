/*
 * Drives a bat through a state machine that is stepped once per physics step. The harvest runs
 * from COLLECT, where a cow is bitten, to DROP, where the blood is delivered, and back; it falls
 * into REST when the cow is dead or the orb is full, and REST asks for another cow. The fight runs
 * between IDLE, CHASE and ATTACK on the current target. Other code steers the bat by setting its
 * cow, drop zone, orb and base, which the states read afresh at each step. Purchased stats set
 * health, speed and damage, and movement passes through the navigation agent, which a teleport
 * switches off for a while.
 */
#include "characters/Bat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>

#include "characters/AnimatorHelper.h"
#include "characters/Cow.h"
#include "characters/HealthSystem.h"
#include "characters/IBatBase.h"
#include "core/GameplayEvents.h"
#include "core/IBloodOrbPile.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "engine/sequence/SequenceScheduler.h"
#include "presentation/UIManager.h"
#include "progression/StatManager.h"

// ---- Set-up ----------------------------------------------------------------------------

void Bat::SetUpCharacter() {
    // The order matters: the agent has to be found before the first state and UpdateStats, since
    // SetSpeed silently does nothing without one, and the states have to be registered before
    // SetState can select one.
    CharacterBehaviour::SetUpCharacter();
    CheckReach();
    FindStatManager();
    ListenToStats();
    _navmesh = GetComponent<engine::NavMeshAgent>();
    if (engine::Node* chassis = _chassis.Get()) {
        _defaultLocalRotation = chassis->LocalRotation();
    }
    RegisterStates();
    SetState(NPCState::INSIDE_BASE);
    UpdateStats();
    // The flag keeps a second set-up from subscribing again, which would run the handler twice for
    // one attack.
    if (!_listensToAttacks) {
        OnAttacked.Subscribe(this, &Bat::AttackBatCurrentTarget);
        _listensToAttacks = true;
    }
}

// A bat that stops as far from its cow as it can bite, or from the drop zone as it can deliver, would
// hover there for good: it is brought closer, and the content is named.
void Bat::CheckReach() {
    // The smaller of the two reaches decides, because the same stopping distance serves both the
    // cow and the drop zone. Equality also counts as too far, as both arrival tests are strict.
    // With a smaller reach of 1.5 and a stopping distance of 2, the bat stops at 0.75; a negative
    // reach gives 0.
    const float reach = std::min(_distance, kDropReach);
    if (_stoppingDistance < reach) {
        return;
    }
    const float held = 0.5f * std::max(reach, 0.f);
    engine::LogWarning("Bat on node '" + GetNode().Path() + "' of scene '" + GetScene().Name() +
                       "': _stoppingDistance " + std::to_string(_stoppingDistance) +
                       " is not below _distance " + std::to_string(_distance) + " and the drop reach " +
                       std::to_string(kDropReach) + ", so it could never arrive; it stops at " +
                       std::to_string(held) + " instead");
    _stoppingDistance = held;
}

// A bat made by the building finds the stats at once; one placed in a scene may be created before
// them, and looks again before its first step.
void Bat::FindStatManager() {
    if (!_statManager) {
        _statManager = GetScene().FindComponent<StatManager>(true);
    }
}

void Bat::Start() {
    // If set-up already found the manager, it has subscribed too, so only a late find needs both
    // steps.
    if (!_statManager) {
        FindStatManager();
        ListenToStats();
    }
    UpdateStats();  // the stat tiers are loaded by now, whatever the order of creation
}

void Bat::ListenToStats() {
    StatManager* stats = _statManager.Get();
    // Set-up, start and activation all come through here; the flag limits them to one live
    // subscription.
    if (stats && !_listensToStats) {
        stats->OnStatsChanged.Subscribe(this, &Bat::UpdateStats);
        _listensToStats = true;
    }
}

void Bat::StopListeningToStats() {
    StatManager* stats = _statManager.Get();
    if (stats && _listensToStats) {
        stats->OnStatsChanged.Unsubscribe(this, &Bat::UpdateStats);
    }
    // Cleared even when the manager is gone, so that a later ListenToStats can subscribe to a new
    // one.
    _listensToStats = false;
}

// The bat's own activation handling replaces the human enemies': a battle's end leaves it its foes.
void Bat::OnActivate() {
    // Before the start, set-up and Start take care of the subscription; this branch restores it
    // after OnDeactivate has dropped it.
    if (HasStarted()) {
        ListenToStats();
    }
}

void Bat::OnDeactivate() {
    StopListeningToStats();
}

void Bat::OnDestroy() {
    StopListeningToStats();
    CharacterBehaviour::OnDestroy();
}

void Bat::RegisterStates() {
    using S = NPCState;
    // The callbacks given here are entry, step and exit, in that order. INSIDE_BASE and IDLE share
    // their entry and differ in that only IDLE hides the vial.
    _stateMachine.RegisterState(
        S::INSIDE_BASE, [this] { EnterHome(false); }, [this] { UpdateInsideBase(); }, {}, {});
    _stateMachine.RegisterState(
        S::IDLE, [this] { EnterHome(true); }, [this] { UpdateIdle(); }, {}, {});
    _stateMachine.RegisterState(
        S::CHASE, [this] { EnterChase(); }, [this] { UpdateChase(); }, {}, {});
    _stateMachine.RegisterState(
        S::ATTACK, [this] { EnterAttack(); }, [this] { UpdateAttack(); }, {}, {});
    // No step callback: a dead bat requests no further state by itself.
    _stateMachine.RegisterState(S::DIE, [this] { _dead = true; }, {}, {}, {});
    _stateMachine.RegisterState(
        S::COLLECT, [this] { PlayFly(); }, [this] { UpdateCollect(); }, {}, {});
    _stateMachine.RegisterState(
        S::ATTACK_RESOURCE, [this] { EnterAttackResource(); }, [this] { UpdateAttackResource(); },
        [this] { ExitAttackResource(); }, {});
    // The vial is visible exactly as long as the state lasts: the exit hides it whether a delivery
    // or a full orb ended the trip.
    _stateMachine.RegisterState(
        S::DROP,
        [this] {
            ShowVial(true);
            PlayFly();
        },
        [this] { UpdateDrop(); }, [this] { ShowVial(false); }, {});
    _stateMachine.RegisterState(
        S::REST, [this] { EnterRest(); }, [this] { UpdateRest(); }, {}, {});
}

// ---- Stats -----------------------------------------------------------------------------

void Bat::UpdateStats() {
    // A passive bat keeps the capacity, speed and damage it has, whatever is bought.
    if (IsPassive()) {
        return;
    }
    _capacity = CalculateCapacity();
    Health()->SetMaxHealth(_capacity);
    SetSpeed(static_cast<float>(CalculateSpeed()));
    _damageMultiplier = CalculateDamageMultiplier();
}

// The bonus is added to the settings' health, not to the maximum the last purchase already raised:
// otherwise every purchase of any stat would raise the bats' health once more.
int Bat::CalculateCapacity() const {
    StatManager* stats = _statManager.Get();
    if (!stats || !stats->IfStatExits(WORKER_CAPACITY)) {
        return MaxHp();
    }
    // With 100 health in the settings, a bonus of 25 gives 125, and a later total bonus of 50
    // gives 150, not 175.
    return engine::RoundHalfToEven(stats->GetSimpleStat(WORKER_CAPACITY).BonusValue +
                                   static_cast<float>(MaxHp()));
}

// Speeds from here are whole numbers. A base of 3.5 with a bonus of 1.2 rounds to 5, while without
// the stat the fraction is cut and 3.5 becomes 3.
int Bat::CalculateSpeed() const {
    StatManager* stats = _statManager.Get();
    if (!stats || !stats->IfStatExits(WORKER_SPEED)) {
        return static_cast<int>(MovementSpeed());
    }
    return engine::RoundHalfToEven(MovementSpeed() + stats->GetSimpleStat(WORKER_SPEED).BonusValue);
}

// The result is an amount of damage and not a factor: the bites add it to the base damage. Base 10
// and bonus 5 give 15 here, and so a bite of 10 + 15 = 25.
int Bat::CalculateDamageMultiplier() const {
    StatManager* stats = _statManager.Get();
    const float baseDamage = Settings() ? Settings()->BaseDamage : 0.f;
    if (!stats || !stats->IfStatExits(BAT_ATTACK)) {
        return static_cast<int>(baseDamage);
    }
    return engine::RoundHalfToEven(baseDamage + stats->GetSimpleStat(BAT_ATTACK).BonusValue);
}

// ---- Orders ------------------------------------------------------------------------------

void Bat::SetState(NPCState state) {
    _stateMachine.SetState(state);
}

Bat::NPCState Bat::State() const {
    const std::int32_t state = _stateMachine.GetState();
    // A negative value means that no state has been entered yet; it is reported as INSIDE_BASE,
    // the state set-up selects.
    return state < 0 ? NPCState::INSIDE_BASE : static_cast<NPCState>(state);
}

void Bat::Teleport(const glm::vec3& position) {
    // An inactive bat ignores the request altogether and its position stays as it was.
    if (!GetNode().IsActiveInTree()) {
        return;
    }
    // An earlier teleport still waiting would switch the agent back on in the middle of the new
    // one's wait.
    if (_teleport) {
        StopSequence(_teleport);
    }
    _teleport = StartSequence(Co_Teleport(position));
}

// The position is taken by value because the sequence outlives the call, and a reference could
// dangle after the wait.
engine::Sequence Bat::Co_Teleport(glm::vec3 position) {
    engine::NavMeshAgent* agent = _navmesh.Get();
    if (agent) {
        // The agent goes off before the node is moved, so that it cannot hold the bat to its old
        // place on the surface.
        agent->SetEnabled(false);
    }
    GetNode().SetPosition(position);
    co_await engine::Wait(kTeleportSeconds);
    // Fetched again, since the agent may have been destroyed during the wait.
    if (engine::NavMeshAgent* again = _navmesh.Get()) {
        again->SetEnabled(true);
    }
}

bool Bat::IsTeleporting() const {
    // The handle is not cleared when the sequence ends, so the scheduler has to be asked whether
    // it still runs.
    return _teleport && GetWorld().Service<engine::SequenceScheduler>().IsRunning(_teleport);
}

void Bat::AddPlayerEnemies(const EnemyList& secondaryEnemies, const EnemyList& primaryEnemies) {
    AdoptEnemies(secondaryEnemies, primaryEnemies);
}

void Bat::RegisterAttacker(CharacterBehaviour& characterBehaviour) {
    // An attacker becomes the target only of a bat that has none; a fight under way is not
    // diverted.
    if (!CurrentTarget()) {
        SetCurrentTarget(&characterBehaviour);
    }
}

void Bat::Kill() {
    // Makes a second call harmless: the base is told and OnDie is raised once per death. The bat
    // leaves the base's list first, while it still counts as alive, and the node is switched off
    // last, after the listeners have been called.
    if (!IsAlive()) {
        return;
    }
    if (IBatBase* base = _base.Get()) {
        base->RemoveBats(*this);
    }
    CharacterBehaviour::Kill();
    OnDie.Raise(&GetNode());
    SetState(NPCState::DIE);
    GetNode().SetActive(false);
}

void Bat::SetBloodOrb(IBloodOrbPile* bloodOrb) {
    _bloodOrb = bloodOrb;
}
void Bat::SetLeadMecha(CharacterBehaviour* leadMecha) {
    _leadMecha = leadMecha;
}
void Bat::SetFollowTarget(engine::Node* followTarget) {
    _followTarget = followTarget;
}
void Bat::SetDropZone(engine::Node* dropZone) {
    _dropZone = dropZone;
}
void Bat::SetCow(engine::Node* cow) {
    _cow = cow;
}
Cow* Bat::CowResource() const {
    return _cowResource.Get();
}
// This is what sets a waiting bat going: INSIDE_BASE leaves for COLLECT as soon as a cow is set,
// REST only if that cow is alive and the orb has room. Null takes the cow away.
void Bat::SetCowResource(::Cow* cow) {
    _cowResource = cow;
}
void Bat::SetBase(IBatBase* base) {
    _base = base;
}

void Bat::AttackBatCurrentTarget() {
    if (CurrentTarget()) {
        engine::Log("Attack bat>>");
    }
}

// Nothing happens on contact: bites on cows and deliveries are decided by distance in the states'
// steps.
void Bat::OnContactEnter(engine::Collider& /*own*/, engine::Collider& /*other*/) {}

// ---- The physics step ------------------------------------------------------------------------

void Bat::FixedUpdate() {
    // An open shop freezes the states, but a destination the agent already has is not withdrawn
    // here.
    if (UIManager::ShopOpen) {
        return;
    }
    _stateMachine.Update();
    // Keeps the described `_state` text in step with the machine, including a change made during
    // this update.
    if (const std::string* name = engine::EnumInfo<NPCState>::Get().NameOf(State())) {
        _state = *name;
    }
}

// ---- Shared pieces of the states ---------------------------------------------------------------

// While a teleport holds the agent off, no state steers it: the agent would refuse and complain, and
// a path set on the old spot would drag the bat back once it is on again. An agent off the surface has
// said so once already.
bool Bat::CanNavigate() const {
    const engine::NavMeshAgent* agent = _navmesh.Get();
    return agent && agent->IsActiveAndEnabled() && agent->IsOnNavMesh();
}

void Bat::MoveTo(const glm::vec3& destination) {
    if (CanNavigate()) {
        _navmesh->SetDestination(destination);
    }
}

void Bat::Stop() {
    // Stopping means heading for the bat's own position, so it too has no effect while the agent
    // cannot navigate.
    MoveTo(GetNode().Position());
}

void Bat::ApplyStoppingDistance() {
    if (engine::NavMeshAgent* agent = _navmesh.Get()) {
        agent->SetStoppingDistance(_stoppingDistance);
    }
}

void Bat::SetSpeed(float speed) {
    if (engine::NavMeshAgent* agent = _navmesh.Get()) {
        agent->SetSpeed(speed);
    }
}

void Bat::PlayFly() {
    AnimatorHelper* animator = _animatorHelper.Get();
    // States may call this repeatedly; the name check keeps a running animation from starting
    // over.
    if (animator && animator->GetCurrentStateName() != ANIM_BAT_IDLE) {
        animator->Play(ANIM_BAT_IDLE);
    }
}

void Bat::PlayAttack() {
    AnimatorHelper* animator = _animatorHelper.Get();
    // UpdateAttack calls this at each step, so without the check the attack would restart
    // endlessly and OnAttacked might not be raised as intended.
    if (animator && animator->GetCurrentStateName() != ANIM_BAT_ATTACK) {
        animator->Play(ANIM_BAT_ATTACK, [this] { OnAttacked.Raise(); });
    }
}

void Bat::ResetChassis() {
    if (engine::Node* chassis = _chassis.Get()) {
        // Undoes the turn LookAtTarget gave the chassis, which would otherwise persist after the
        // fight.
        chassis->SetLocalRotation(_defaultLocalRotation);
    }
}

void Bat::LookAtTarget() {
    engine::Node* chassis = _chassis.Get();
    const CharacterBehaviour* target = CurrentTarget();
    if (chassis && target) {
        chassis->SetRotation(engine::LookRotation(target->GetNode().Position() - chassis->Position()));
    }
}

void Bat::ShowVial(bool shown) {
    if (engine::Node* vial = _bloodVile.Get()) {
        vial->SetActive(shown);
    }
}

bool Bat::IsGridFull() const {
    // A missing orb counts as not full, so it does not hold a bat in REST.
    const IBloodOrbPile* orb = _bloodOrb.Get();
    return orb && orb->IsGridFull();
}

bool Bat::IsOrbActive() const {
    // The orb is known only by its interface, which gives no node; the cast reaches the component
    // behind it. Anything that is no component counts as inactive.
    const auto* orb = dynamic_cast<const engine::Component*>(_bloodOrb.Get());
    return orb && orb->GetNode().IsActiveInTree();
}

bool Bat::HasLivingCow() const {
    const ::Cow* cow = _cowResource.Get();
    return cow && cow->IsAlive();
}

// Written into a buffer of the bat's own: bites are frequent and the harvest allocates nothing.
void Bat::LogBite(float damage) {
    const std::size_t prefix = std::strlen(kDamageLog);
    std::memcpy(_biteLine, kDamageLog, prefix);
    // to_chars writes no terminating zero, so the length of the line is taken from the end pointer
    // it returns.
    const auto written = std::to_chars(_biteLine + prefix, _biteLine + sizeof(_biteLine), damage);
    engine::Log(std::string_view(_biteLine, static_cast<std::size_t>(written.ptr - _biteLine)));
}

// ---- States --------------------------------------------------------------------------------------

// Home and the arena's idle start alike. The speed is the one the stats give: a paid "bat_speed" must
// survive the trip home and every start, where bats begin inside the base.
void Bat::EnterHome(bool hideVial) {
    SetSpeed(static_cast<float>(CalculateSpeed()));
    ApplyStoppingDistance();
    OnIdle.Raise();
    ResetChassis();
    // ATTACK has no exit callback, so the loop that EnterAttack starts is stopped here.
    StopAttackLoop();
    PlayFly();
    if (hideVial) {
        ShowVial(false);
    }
}

void Bat::UpdateInsideBase() {
    // Only the presence of a cow is tested; a dead one is sorted out by UpdateCollect, which goes
    // on to REST.
    if (_cowResource) {
        SetState(NPCState::COLLECT);
    }
}

void Bat::UpdateIdle() {
    FindEnemyTarget();
    if (CurrentTarget()) {
        SetState(NPCState::CHASE);
    }
    // `_leadMecha` only permits the following; the place to go comes from `_followTarget`. If a
    // chase was requested just above, its own steps replace this destination.
    if (_leadMecha && _canFollow) {
        ApplyStoppingDistance();
        if (engine::Node* follow = _followTarget.Get()) {
            MoveTo(follow->Position());
        }
    }
}

void Bat::EnterChase() {
    if (_actAggresive) {
        // Doubles the settings' speed, without the purchased bonus: 4 becomes 8. It lasts until
        // EnterHome or a stat change sets the speed again.
        SetSpeed(2.f * MovementSpeed());
    }
    ApplyStoppingDistance();
    ResetChassis();
    OnIdle.Raise();
    PlayFly();
}

// Both requests may come in one step; the later one, back to idle, is the one that holds.
void Bat::UpdateChase() {
    FindEnemyTarget();
    CharacterBehaviour* target = CurrentTarget();
    if (target) {
        MoveTo(target->GetNode().Position());
    }
    if (IsEnemyInRange()) {
        SetState(NPCState::ATTACK);
    }
    if (!target || !target->IsAlive()) {
        SetState(NPCState::IDLE);
    }
}

void Bat::EnterAttack() {
    ApplyStoppingDistance();
    OnFire.Raise();
    StartAttackLoop();
}

void Bat::UpdateAttack() {
    ApplyStoppingDistance();
    FindEnemyTarget();
    if (IsEnemyInRange()) {
        LookAtTarget();
    } else {
        SetState(NPCState::CHASE);
    }
    // Comes after the range check because the later request holds: a target that is gone is out of
    // range too, and must lead to IDLE and not to CHASE.
    const CharacterBehaviour* target = CurrentTarget();
    if (!target || !target->IsAlive()) {
        SetState(NPCState::IDLE);
    }
    PlayAttack();
}

// A cow that died on the way gives no bite: the bat rests and asks for another.
void Bat::UpdateCollect() {
    ::Cow* cow = _cowResource.Get();
    if (!cow || !cow->IsAlive()) {
        SetState(NPCState::REST);
        return;
    }
    if (GetNode().IsActiveInTree()) {
        MoveTo(cow->GetNode().Position());
    }
    // One bite per trip. If it kills the cow, the blood is still delivered, and the next COLLECT
    // finds the cow dead and turns to REST.
    if (glm::distance(GetNode().Position(), cow->GetNode().Position()) < _distance) {
        const float damage =
            (Settings() ? Settings()->BaseDamage : 0.f) + static_cast<float>(_damageMultiplier);
        LogBite(damage);
        cow->InstantDamage(damage);
        SetState(NPCState::DROP);
    }
}

// A full orb wins over a delivery in the same step: the bat rests with its blood.
void Bat::UpdateDrop() {
    engine::Node* dropZone = _dropZone.Get();
    if (dropZone && IsOrbActive()) {
        MoveTo(dropZone->Position());
    } else {
        Stop();
    }
    // The bat returns to COLLECT with the same cow, so the round repeats without a new order.
    if (dropZone && glm::distance(GetNode().Position(), dropZone->Position()) < kDropReach) {
        GameplayEvents::SendBloodDroppedEvent();
        SetState(NPCState::COLLECT);
    }
    // Read after the event has been sent, so an orb filled by that very delivery already sends the
    // bat to rest.
    if (IsGridFull()) {
        SetState(NPCState::REST);
    }
}

// The request goes out once per entry, not at each step. The answer arrives through
// SetCowResource, and UpdateRest waits for it.
void Bat::EnterRest() {
    Stop();
    GameplayEvents::SendGrantCowAction();
}

void Bat::UpdateRest() {
    // Both conditions are needed. A bat stopped by a full orb goes back to its old cow once there
    // is room, if that cow still lives.
    if (!IsGridFull() && HasLivingCow()) {
        SetState(NPCState::COLLECT);
    }
}

void Bat::EnterAttackResource() {
    // Ends a loop left from an earlier entry, so that two never bite at once.
    StopSequence(_attackResource);
    _attackResource = StartSequence(Co_AttackResource());
    if (engine::Node* cow = _cow.Get()) {
        MoveTo(cow->Position());
    }
}

void Bat::UpdateAttackResource() {
    // This state works on the node in `_cow`, while COLLECT reads `_cowResource`; setting one does
    // not set the other.
    engine::Node* node = _cow.Get();
    const ::Cow* cow = node ? node->GetComponent<::Cow>() : nullptr;
    if (cow && cow->CurrentState() == ::Cow::CowState::IDLE) {
        SetState(NPCState::COLLECT);
    }
}

void Bat::ExitAttackResource() {
    // Without this the loop would go on damaging the cow after the bat has left the state.
    if (_attackResource) {
        StopSequence(_attackResource);
        _attackResource = {};
    }
}

engine::Sequence Bat::Co_AttackResource() {
    while (_cow && Settings()) {
        // The wait comes before the bite, so entering the state does no damage at once. An attack
        // rate of 30 gives 60 / 30 = 2 seconds between bites.
        co_await engine::Wait(60.f / Settings()->AttackRate);
        // Looked up after the wait, during which the node may have gone; in that case no bite is
        // made and the loop ends.
        engine::Node* node = _cow.Get();
        if (::Cow* cow = node ? node->GetComponent<::Cow>() : nullptr) {
            cow->Damage(Settings()->BaseDamage + static_cast<float>(_damageMultiplier));
        }
    }
}

// The strings are the names the fields are described under, so their spelling has to stay even if
// a member is renamed. Values worked out from the stats, such as `_capacity` and
// `_damageMultiplier`, are not listed.
void Bat::Describe(engine::TypeInfo<Bat>& t) {
    t.Base<CharacterBehaviour>()
        .Field("_animatorHelper", &Bat::_animatorHelper)
        .Field("_chassis", &Bat::_chassis)
        .Field("_leadMecha", &Bat::_leadMecha)
        .Field("_followTarget", &Bat::_followTarget)
        .Field("_canFollow", &Bat::_canFollow)
        .Field("_rangeCollider", &Bat::_rangeCollider)
        .Field("_actAggresive", &Bat::_actAggresive)
        .Field("_stoppingDistance", &Bat::_stoppingDistance)
        .Field("_state", &Bat::_state)
        .Field("_distance", &Bat::_distance)
        .Field("_bloodVile", &Bat::_bloodVile)
        .Field("_bloodOrb", &Bat::_bloodOrb)
        .Field("_dropZone", &Bat::_dropZone)
        .Field("_cow", &Bat::_cow)
        .Field("_cowResource", &Bat::_cowResource)
        .Field("OnFire", &Bat::OnFire)
        .Field("OnIdle", &Bat::OnIdle)
        .Operation("Kill", &Bat::Kill);
}
