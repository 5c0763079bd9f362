/*
 * Runs the player's character. Construct and SetUpCharacter attach the handlers for touches, stats
 * and the carried stack, and Start rebuilds the saved stack. In each frame Update seeks a foe and
 * chooses between Combat and Roam, then PostUpdate runs the state machine. Physics contacts arrive
 * separately and recruit bats or drink cows, with a list emptied at each physics step to stop
 * repeats. Kill takes away touch, movement and colliders, and ResetCharacter gives them back, so a
 * change to one usually needs its counterpart in the other.
 */
#include "player/Vampire.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "characters/AnimatorHelper.h"
#include "characters/Bat.h"
#include "characters/Cow.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "framework/save/ISaveSystem.h"
#include "items/TransportableStorage.h"
#include "items/VampireStorage.h"
#include "player/InputSystem.h"
#include "player/MovementController.h"
#include "player/VampireAnimator.h"
#include "progression/StatManager.h"

using Ostravine::Lite::Utils::SaveMode;

void Vampire::Construct(InputSystem& inputSystem, Ostravine::Lite::Utils::ISaveSystem& saveSystem,
                        StatManager& statManager) {
    _inputSystem = &inputSystem;
    _saveSystem = &saveSystem;
    _statManager = &statManager;
    ListenToTouches();
    statManager.OnStatsChanged.Subscribe(this, &Vampire::UpdateStats);
    // OnStatsChanged reports later changes, so the bonus is worked out once here from the stats as
    // they stand now.
    CalculateBonusDamage();
}

// ---- Carried stack ---------------------------------------------------------------------

bool Vampire::IsPlayerCapacityFull() const {
    const TransportableStorage* stack = _storage.Get();
    // Without a stack the back counts as not full, so DrinkFrom goes ahead.
    return stack && stack->IsCapacityFull();
}

void Vampire::SaveCurrentStorageAmount(int count) {
    // While Initialize rebuilds the stack, the count passes through values that are already on
    // record. Saving is held back then, because each one would be a forced write of a partial
    // count.
    if (_saveSystem && !_restoring) {
        _saveSystem->SetValue(VAMPIRE_STORAGE, count, SaveMode::Force);
    }
}

void Vampire::Initialize() {
    // Without a save system, or with nothing saved under the key, the vampire starts with 0
    // carried items.
    const int saved = _saveSystem ? _saveSystem->GetValue<int>(VAMPIRE_STORAGE, 0) : 0;
    _currentStorageAmount = RestorableCount(saved);
    if (VampireStorageHelper* helper = _vampireStorageHelper.Get()) {
        _restoring = true;
        helper->ResetStorageAmount(_currentStorageAmount);
        _restoring = false;
    }
    const TransportableStorage* stack = _storage.Get();
    // The rebuild saved nothing, so a difference is written once here. With 14 saved and room for
    // 10, the stack ends at 10 and 10 replaces the 14; when the counts agree, no write is made.
    if (stack && stack->Count() != saved) {
        SaveCurrentStorageAmount(stack->Count());
    }
}

// A saved count is only a claim: the back never gets more than it can hold, and never a negative
// number of items.
int Vampire::RestorableCount(int saved) const {
    const TransportableStorage* stack = _storage.Get();
    const int capacity = stack ? stack->MaxCapacity() : 0;
    // A negative capacity means no limit, so the fixed bound stands in for it. With capacity 10, a
    // saved 14 gives 10 and a saved -3 gives 0; with capacity -1, a saved 500 gives 100. Without a
    // stack the limit is 0 and nothing is restored.
    const int limit = capacity < 0 ? kUnlimitedRestoreBound : capacity;
    const int restorable = std::clamp(saved, 0, limit);
    if (restorable != saved) {
        engine::LogWarning("Vampire on " + GetNode().Name() + ": saved \"" + VAMPIRE_STORAGE + "\" " +
                           std::to_string(saved) + " is outside 0 .. " + std::to_string(limit) +
                           (capacity < 0 ? " (the stack has no limit)" : " (the stack's capacity)") + "; " +
                           std::to_string(restorable) + " carried items restored");
    }
    return restorable;
}

// ---- Stats -----------------------------------------------------------------------------

void Vampire::UpdateStats() {
    CalculateBonusDamage();
}

void Vampire::CalculateBonusDamage() {
    const StatManager* stats = _statManager.Get();
    // A missing manager or a missing damage stat leaves a bonus of 1, the same value the field
    // starts with.
    if (!stats || !stats->IfStatExits(DAMAGE_ID)) {
        _bonusDamage = 1;
        return;
    }
    const SimpleStat stat = stats->GetSimpleStat(DAMAGE_ID);
    // Base and bonus are added before rounding, and a half goes to the even neighbour: a sum of
    // 2.5 gives 2, and 3.5 gives 4.
    _bonusDamage = engine::RoundHalfToEven(stat.BaseValue + stat.BonusValue);
}

std::int32_t Vampire::BonusDamage() const {
    const CharacterSettings* settings = Settings();
    // Without settings the stat's part stands alone. The base damage is cast to a whole number by
    // itself, after the stat's part has already been rounded.
    return _bonusDamage + (settings ? static_cast<std::int32_t>(settings->BaseDamage) : 0);
}

void Vampire::ResetStats() {
    if (StatManager* stats = _statManager.Get()) {
        stats->ResetStat(DAMAGE_ID);
    }
}

// ---- Fighting --------------------------------------------------------------------------

void Vampire::TakeDamage(int damage) {
    CharacterBehaviour::TakeDamage(damage);
    GameplayEvents::SendVFXAction(VFXType::blood, GetNode().Position());
}

void Vampire::Kill() {
    // Hits that land after death can ask for another kill. Returning here keeps the dead action,
    // the death event and the state change to one per death.
    if (!IsAlive()) {
        return;
    }
    CharacterBehaviour::Kill();
    // Touch handlers play walk and idle, so they come off before the Die state starts to play the
    // death animation.
    StopListeningToTouches();
    ClearEnemies();
    _stateMachine.SetState(PlayerState::Die);
    SetCollidersEnabled(false);
    OnPlayerDeadAction.Raise();
    SetCanMove(false);
    GameplayEvents::SendOnPlayerDeathAction();
}

void Vampire::ResetCharacter() {
    CharacterBehaviour::ResetCharacter();
    if (VampireAnimator* animator = _vampireAnimator.Get()) {
        animator->PlayIdle();
    }
    // Leaving Die stops OnDieUpdate from asking for the death animation again on the next update.
    // Touches, movement and colliders are then restored, the reverse of what Kill switched off.
    _stateMachine.SetState(PlayerState::Roam);
    ListenToTouches();
    SetCanMove(true);
    SetCollidersEnabled(true);
}

void Vampire::SetCollidersEnabled(bool enabled) {
    if (engine::SphereCollider* detection = _collider.Get()) {
        detection->SetEnabled(enabled);
    }
    if (engine::CapsuleCollider* body = _capsuleCollider.Get()) {
        body->SetEnabled(enabled);
    }
}

void Vampire::SetCanMove(bool canMove) {
    if (MovementController* movement = _movementController.Get()) {
        movement->EnableMovement(canMove);
    }
}

// Each frame while alive: the nearest visible foe in range is fought, facing it, with the attack layer
// blended in; with none in range the vampire roams.
void Vampire::Fight() {
    FindEnemyTarget();
    CharacterBehaviour* target = CurrentTarget();
    // Kept for the whole method: the choice of state below uses the range as it was before the
    // attack handlers ran.
    const bool inRange = target && IsEnemyInRange();
    if (inRange) {
        GameplayEvents::SendEnemySpottedEvent();
        VampireAttackAction.Raise();
        // Raise runs its handlers before it returns, and they may shoot. The foe is therefore
        // asked again whether it lives before the attack layer is blended in.
        if (target->IsAlive()) {
            SetMaskWeight(1.f);
        }
        TurnTowards(*target);
    } else {
        SetCurrentTarget(nullptr);
        SetMaskWeight(0.f);
    }
    const PlayerState desired = inRange ? PlayerState::Combat : PlayerState::Roam;
    // Setting the state on a change alone keeps the enter and exit handlers to once per fight.
    // Otherwise the bats would be handed the foes in each frame of it.
    if (!_stateMachine.IsState(desired)) {
        _stateMachine.SetState(desired);
    }
    // The attack handlers and the state change may have altered the target or its range since the
    // first test, so a foe now out of reach is let go before the frame ends.
    if (CurrentTarget() && !IsEnemyInRange()) {
        SetCurrentTarget(nullptr);
    }
}

// The body's forward turns towards the foe by at most the rotate speed's worth of radians this frame,
// and the body then eases towards facing along that, level with the ground.
void Vampire::TurnTowards(const CharacterBehaviour& target) {
    engine::Node* body = _chassis.Get();
    if (!body) {
        return;
    }
    // One number serves as the largest turn in radians and as the blend weight. At a rotate speed
    // of 10 and a frame of 0.02 s it is 0.2: the wanted forward moves by up to 0.2 radians, and
    // the body then goes 0.2 of the way to it.
    const float step = engine::Time::DeltaTime() * RotateSpeed();
    const glm::vec3 towards = target.GetNode().Position() - GetNode().Position();
    const glm::vec3 turned = engine::RotateTowards(body->Forward(), towards, step, 0.f);
    const glm::quat facing = engine::LookRotation({turned.x, 0.f, turned.z});
    body->SetRotation(engine::NormalizedBlend(body->Rotation(), facing, step));
}

void Vampire::SetMaskWeight(float weight) {
    if (VampireAnimator* animator = _vampireAnimator.Get()) {
        animator->SetLayerWeight(weight);
    }
}

void Vampire::AddFriendlies(Bat& bat) {
    // Bats are compared by address, so one that touches the vampire again, or with a second
    // collider, is not listed twice.
    if (std::find(_friendlies.begin(), _friendlies.end(), &bat) == _friendlies.end()) {
        _friendlies.emplace_back(&bat);
    }
}

void Vampire::RemoveFriendlies(Bat& bat) {
    std::erase(_friendlies, engine::Ref<Bat>(&bat));
}

void Vampire::ClearDeadEnemies(CharacterBehaviour* character) {
    if (character) {
        RemoveEnemy(*character);
    }
}

// ---- Knock-back ----------------------------------------------------------------------

engine::Node& Vampire::Actor() {
    // The node that carries the movement is preferred. Without a controller the parent stands in,
    // and a vampire at the top of the tree is its own actor.
    if (MovementController* movement = _movementController.Get()) {
        return movement->GetNode();
    }
    engine::Node* parent = GetNode().Parent();
    return parent ? *parent : GetNode();
}

engine::Node& Vampire::LocalBody() {
    engine::Node* body = _chassis.Get();
    return body ? *body : GetNode();
}

// ---- Touch and whistle -----------------------------------------------------------------

// Removing first keeps each handler on once, however often the vampire is brought back.
void Vampire::ListenToTouches() {
    InputSystem* input = _inputSystem.Get();
    if (!input) {
        return;
    }
    StopListeningToTouches();
    input->OnTouchStartAction.Subscribe(this, &Vampire::SetRunState);
    input->OnTouchMovedAction.Subscribe(this, &Vampire::PlayWalk);
    input->OnTouchEndAction.Subscribe(this, &Vampire::PlayIdle);
}

void Vampire::StopListeningToTouches() {
    if (InputSystem* input = _inputSystem.Get()) {
        input->OnTouchStartAction.Unsubscribe(this, &Vampire::SetRunState);
        input->OnTouchMovedAction.Unsubscribe(this, &Vampire::PlayWalk);
        input->OnTouchEndAction.Unsubscribe(this, &Vampire::PlayIdle);
    }
}

void Vampire::SetRunState(const engine::Touch&) {
    // Only the flag changes here. The walk animation waits for the first touch move, so a finger
    // held still leaves the current animation alone.
    _isTouching = true;
}

void Vampire::PlayWalk(const engine::Touch&) {
    if (VampireAnimator* animator = _vampireAnimator.Get()) {
        animator->PlayWalk();
    }
}

void Vampire::PlayIdle(const engine::Touch&) {
    _isTouching = false;
    if (VampireAnimator* animator = _vampireAnimator.Get()) {
        animator->PlayIdle();
    }
}

void Vampire::Whistle() {
    // SetUpCharacter fills this from the whistle's animator. With none assigned, no sequence
    // starts, and Co_Whistle can rely on the node when it begins.
    if (_whistleObject) {
        StartSequence(Co_Whistle());
    }
}

void Vampire::PlayDamageDealt() {
    GameplayEvents::SendHapticFeedBack(HapticImpactType::Medium);
}

engine::Sequence Vampire::Co_Whistle() {
    _whistleObject.Get()->SetActive(true);
    if (AnimatorHelper* whistle = _whistleAnimator.Get()) {
        whistle->Play(ANIM_WHISTLECLIP);
    }
    co_await engine::Wait(kWhistleSeconds);
    // The node may have been destroyed during the wait, so the reference is read again instead of
    // being kept across it.
    if (engine::Node* shown = _whistleObject.Get()) {
        shown->SetActive(false);
    }
}

// ---- Drinking ------------------------------------------------------------------------

void Vampire::OnContactEnter(engine::Collider& own, engine::Collider& other) {
    CharacterBehaviour::OnContactEnter(own, other);
    Bat* bat = other.GetNode().GetComponent<Bat>();
    // A bat of another side is left to the base class, which has already handled the contact
    // above.
    if (bat && bat->TeamType() == TeamType()) {
        bat->SetLeadMecha(this);
        bat->SetFollowTarget(&GetNode());
        AddFriendlies(*bat);
    }
}

void Vampire::OnContactStay(engine::Collider& own, engine::Collider& other) {
    CharacterBehaviour::OnContactStay(own, other);
    Cow* cow = other.GetNode().GetComponent<Cow>();
    // Touching is not enough, since the detection sphere can reach further than the drinking
    // distance. The test is strict: at the default of 2, a cow 1.9 away is drunk and one exactly 2
    // away is not.
    if (cow && glm::distance(cow->GetNode().Position(), GetNode().Position()) < _minDistance) {
        DrinkFrom(*cow);
    }
}

void Vampire::OnContactExit(engine::Collider& own, engine::Collider& other) {
    // A bat that moves out of contact stays in _friendlies and keeps its follow target; nothing
    // set in OnContactEnter is undone here.
    CharacterBehaviour::OnContactExit(own, other);
}

void Vampire::DrinkFrom(Cow& cow) {
    // Several collider pairs can report the same cow within one physics step. Without this search
    // each pair would damage it again.
    const bool drunk = std::any_of(_drunkThisStep.begin(), _drunkThisStep.end(),
                                   [&cow](const engine::Ref<Cow>& each) { return each.Get() == &cow; });
    if (drunk || IsPlayerCapacityFull()) {
        return;
    }
    // Noted after the capacity test, so a cow refused by a full back is not marked and can still
    // be drunk later in the same step if room appears.
    _drunkThisStep.emplace_back(cow);
    cow.KillCow();
    cow.Damage(_cowDamage);
}

// ---- State machine ---------------------------------------------------------------------

void Vampire::BuildStateMachine() {
    // The handlers are given in the order enter, update, exit. Die has an update handler and no
    // enter handler, so its animation is requested from PostUpdate on each update while dead.
    _stateMachine.RegisterState(
        PlayerState::Combat, [this] { OnCombatEnter(); }, {}, [this] { OnCombatExit(); }, {});
    _stateMachine.RegisterState(PlayerState::Roam, [this] { OnRoamEnter(); }, {}, {}, {});
    _stateMachine.RegisterState(PlayerState::Die, {}, [this] { OnDieUpdate(); }, {}, {});
    _stateMachine.SetState(PlayerState::Roam);
}

// The bats following the vampire are told its foes once per fight, the latest follower first.
void Vampire::OnCombatEnter() {
    if (_addingUnits) {
        // A bat may be gone while its reference is still listed. The empty ones must be erased
        // first, because the loop below dereferences each entry unchecked.
        std::erase_if(_friendlies, [](const engine::Ref<Bat>& bat) { return !bat; });
        for (auto bat = _friendlies.rbegin(); bat != _friendlies.rend(); ++bat) {
            (*bat)->AddPlayerEnemies(SecondaryEnemies(), PrimaryEnemies());
        }
    }
    _addingUnits = false;
}

void Vampire::OnCombatExit() {
    // Arms the hand-over for the next fight. A bat that joins in the middle of a fight is
    // therefore not told the foes by OnCombatEnter until the one after.
    _addingUnits = true;
}

void Vampire::OnRoamEnter() {
    if (VampireAnimator* animator = _vampireAnimator.Get()) {
        animator->PlayIdle();
    }
}

void Vampire::OnDieUpdate() {
    if (VampireAnimator* animator = _vampireAnimator.Get()) {
        animator->PlayDeath();
    }
}

// ---- Callbacks -------------------------------------------------------------------------

void Vampire::SetUpCharacter() {
    CharacterBehaviour::SetUpCharacter();
    if (const engine::Node* body = _chassis.Get()) {
        _defaultLocalRotation = body->LocalRotation();
    }
    ScaleRangeRing();
    if (AnimatorHelper* whistle = _whistleAnimator.Get()) {
        _whistleObject = &whistle->GetNode();
    }
    engine::SphereCollider* detection = _collider.Get();
    if (detection && Settings()) {
        // An attack range of 5 gives a sphere radius of 2. Without settings the sphere keeps the
        // radius it already has.
        detection->SetRadius(AttackRange() / kDetectionRadiusDivisor);
    }
    if (TransportableStorage* stack = _storage.Get()) {
        stack->OnCapacityChangedAction.Subscribe(this, &Vampire::SaveCurrentStorageAmount);
        // Remembered so that OnDestroy removes the handler only if it was really added here.
        _savingStack = true;
    }
    BuildStateMachine();
}

// Without settings the ring keeps the size the content gave it.
void Vampire::ScaleRangeRing() {
    engine::Node* ring = _radius.Get();
    // A multiplier of 0 or less would divide by zero or flip the ring, so it leaves the scale
    // untouched. At the default 1.5, an attack range of 6 gives a scale of 4.
    if (ring && Settings() && _detectRangeMultiplier > 0.f) {
        const float scale = AttackRange() / _detectRangeMultiplier;
        ring->SetLocalScale({scale, scale, 1.f});
    }
}

// The vampire keeps its foes when a battle ends or the level reloads: it does not listen for those.
void Vampire::OnActivate() {
    GameplayEvents::WhistleAction.Subscribe(this, &Vampire::Whistle);
    GameplayEvents::CharacterDeadEvent.Subscribe(this, &Vampire::ClearDeadEnemies);
}

void Vampire::OnDeactivate() {
    GameplayEvents::WhistleAction.Unsubscribe(this, &Vampire::Whistle);
    GameplayEvents::CharacterDeadEvent.Unsubscribe(this, &Vampire::ClearDeadEnemies);
}

void Vampire::Start() {
    Initialize();
}

void Vampire::FixedUpdate() {
    // Forgets the cows of the last step, so one still in reach can be drunk again in the next.
    _drunkThisStep.clear();
}

void Vampire::Update() {
    if (IsAlive()) {
        Fight();
    }
    // Development aid: drop the top carried item.
    if (engine::Input::GetKeyUp(engine::KeyCode::Y)) {
        if (TransportableStorage* stack = _storage.Get()) {
            stack->Dispose();
        }
    }
}

void Vampire::PostUpdate() {
    // Repeated in every frame so that the ring follows an attack range that changes during play.
    ScaleRangeRing();
    // Runs after Update, so a state chosen by Fight gets its update in the same frame.
    _stateMachine.Update();
    const std::string* name =
        engine::EnumInfo<PlayerState>::Get().NameOf(static_cast<PlayerState>(_stateMachine.GetState()));
    // A state value with no registered name gives an empty string.
    _state = name ? *name : std::string();
}

void Vampire::OnDestroy() {
    CharacterBehaviour::OnDestroy();
    // Touch, stat and stack handlers point at this object and have no counterpart in OnDeactivate,
    // so they must come off here.
    StopListeningToTouches();
    if (StatManager* stats = _statManager.Get()) {
        stats->OnStatsChanged.Unsubscribe(this, &Vampire::UpdateStats);
    }
    TransportableStorage* stack = _storage.Get();
    if (stack && _savingStack) {
        stack->OnCapacityChangedAction.Unsubscribe(this, &Vampire::SaveCurrentStorageAmount);
    }
}

void Vampire::Describe(engine::TypeInfo<Vampire>& t) {
    // The quoted names are the keys under which these members are known outside the class, so
    // renaming a member does not require changing its string. PlayDamageDealt is registered as an
    // operation so that it can be called by name.
    t.Base<CharacterBehaviour>()
        .Field("_chassis", &Vampire::_chassis)
        .Field("_radius", &Vampire::_radius)
        .Field("_collider", &Vampire::_collider)
        .Field("_capsuleCollider", &Vampire::_capsuleCollider)
        .Field("_followTarget", &Vampire::_followTarget)
        .Field("_vampireAnimator", &Vampire::_vampireAnimator)
        .Field("_movementController", &Vampire::_movementController)
        .Field("_storage", &Vampire::_storage)
        .Field("_vampireStorageHelper", &Vampire::_vampireStorageHelper)
        .Field("_whistleAnimator", &Vampire::_whistleAnimator)
        .Field("_minDistance", &Vampire::_minDistance)
        .Field("_cowDamage", &Vampire::_cowDamage)
        .Field("_detectRangeMultiplier", &Vampire::_detectRangeMultiplier)
        .Field("OnPlayerDeadAction", &Vampire::OnPlayerDeadAction)
        .Operation("PlayDamageDealt", &Vampire::PlayDamageDealt)
        .Inject(&Vampire::Construct);
}
