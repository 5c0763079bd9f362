/*
 * Gives fighters their shared behaviour: learning enemies from contacts, choosing a target,
 * hitting it on a timer, and dying. Contacts fill two lists, secondary and primary, from which
 * FindEnemyTarget picks _currentTarget. The attack loops run while that target is set, so clearing
 * it also ends them at their next check. Damage goes to the health system, whose KillEvent leads
 * back to Kill. Settings and health must be in place before OnCreate, because set-up reads both;
 * without settings the ranges, speeds and hit points read as zero.
 */
#include "characters/CharacterBehaviour.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/sequence/SequenceScheduler.h"

// ---- Stats ---------------------------------------------------------------------------

float CharacterBehaviour::MovementSpeed() const {
    return _settings ? _settings->MovementSpeed : 0.f;
}
float CharacterBehaviour::AttackRange() const {
    return _settings ? _settings->AttackRange : 0.f;
}
float CharacterBehaviour::RotateSpeed() const {
    return _settings ? _settings->RotateSpeed : 0.f;
}
std::int32_t CharacterBehaviour::MaxHp() const {
    return _settings ? _settings->MaxHp : 0;
}
float CharacterBehaviour::ChaseRange() const {
    return _settings ? _settings->ChaseRange : 0.f;
}

// Fractions are cut towards zero before TakeDamage: 12.9 becomes 12, -3.7 becomes -3, and 1e12
// becomes 2147483647.
void CharacterBehaviour::Damage(float damage) {
    // A damage past what health can hold is held at the limit, and one that is not a number is none.
    const double whole = std::isnan(damage) ? 0.0 : std::trunc(static_cast<double>(damage));
    // Kept in double, which holds 2147483647 exactly; a float would round it up to 2147483648,
    // which the cast to int could not hold.
    const double limit = std::numeric_limits<std::int32_t>::max();
    TakeDamage(static_cast<int>(std::fmax(std::fmin(whole, limit), -limit)));
}

// ---- Set-up --------------------------------------------------------------------------

void CharacterBehaviour::SetUp(const engine::AssetRef<CharacterSettings>& settings,
                               HealthSystem& healthSystem, ::TeamType team, ::TargetType target) {
    // These are only stored. Health is filled and Kill subscribed in SetUpCharacter, so this has
    // to be called before OnCreate.
    _settings = settings;
    _healthSystem = healthSystem;
    _teamType = team;
    _targetType = target;
}

void CharacterBehaviour::SetSightLayers(engine::LayerMask enemyLayer, engine::LayerMask wallLayer) {
    _enemyLayer = enemyLayer;
    _wallLayer = wallLayer;
}

void CharacterBehaviour::SetLooks(engine::MeshRenderer& skin,
                                  const engine::AssetRef<engine::Material>& deadMaterial) {
    _skinnedRenderer = skin;
    _deadMaterial = deadMaterial;
}

void CharacterBehaviour::OnCreate() {
    // A virtual call: a derived character's own set-up runs here too, before the colours are
    // applied.
    SetUpCharacter();
    DressForLevel();
}

void CharacterBehaviour::SetUpCharacter() {
    HealthSystem* health = _healthSystem.Get();
    // A warning only: the content loader has already named the file and field that left it empty.
    if (!_settings || !health) {
        engine::LogWarning("CharacterBehaviour on " + GetNode().Name() + ": " +
                           (_settings ? "_healthSystem" : "_settings") +
                           " is empty; the character stays passive");
        return;
    }
    health->SetHealth(_settings->MaxHp);
    // Set-up may run again; the flag keeps Kill subscribed a single time and tells OnDestroy
    // whether there is a subscription to undo.
    if (!_listensToKill) {
        health->KillEvent.Subscribe(this, &CharacterBehaviour::Kill);
        _listensToKill = true;
    }
}

void CharacterBehaviour::OnActivate() {
    ListenForBattleEnd();
}

void CharacterBehaviour::OnDeactivate() {
    StopListeningForBattleEnd();
}

void CharacterBehaviour::ListenForBattleEnd() {
    // Each subscription here is undone in StopListeningForBattleEnd when the character is
    // deactivated, so the two methods must change together.
    GameplayEvents::BattleOverAction.Subscribe(this, &CharacterBehaviour::ClearEnemies);
    GameplayEvents::ReloadLevel.Subscribe(this, &CharacterBehaviour::ClearEnemies);
}

void CharacterBehaviour::StopListeningForBattleEnd() {
    GameplayEvents::BattleOverAction.Unsubscribe(this, &CharacterBehaviour::ClearEnemies);
    GameplayEvents::ReloadLevel.Unsubscribe(this, &CharacterBehaviour::ClearEnemies);
}

void CharacterBehaviour::OnDestroy() {
    HealthSystem* health = _healthSystem.Get();
    if (health && _listensToKill) {
        health->KillEvent.Unsubscribe(this, &CharacterBehaviour::Kill);
    }
}

// ---- Contacts ------------------------------------------------------------------------

// Characters meet through one pair of colliders: a detection volume and the other's body. Were the
// other's detection volume to count as well, two volumes would reach each other from the sum of their
// radii, and the first of several touching pairs to part would drop a character whose body is still
// inside until the next step listed it again. A unit with no body (a bat) is met through its volume;
// the shape that sight rays find it by sits on a layer of its own that meets nothing, so that it flies
// through the vampire and the rounds as it did.
bool CharacterBehaviour::IsBodyOfItsUnit(const engine::Collider& other) {
    if (!other.IsTrigger()) {
        return true;
    }
    const engine::Node& node = other.GetNode();
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        const auto* collider = dynamic_cast<const engine::Collider*>(&node.ComponentAt(i));
        if (collider && !collider->IsTrigger()) {
            // Whether the solid collider is enabled is not asked, so a unit whose capsule Kill has
            // switched off is still not met through its detection volume.
            return false;
        }
    }
    return true;
}

CharacterBehaviour* CharacterBehaviour::UnitOf(engine::Collider& other) const {
    engine::Node& node = other.GetNode();
    // The tag is tested first because it is the cheap way out; IsBodyOfItsUnit may have to walk
    // all the node's components.
    if (!node.CompareTag(UNIT_TAG) || !IsBodyOfItsUnit(other)) {
        return nullptr;
    }
    CharacterBehaviour* unit = node.GetComponent<CharacterBehaviour>();
    // A character never counts as a unit it has met itself, which also covers contacts between its
    // own colliders.
    return unit != this ? unit : nullptr;
}

bool CharacterBehaviour::Contains(const EnemyList& list, const CharacterBehaviour& character) {
    for (const engine::Ref<CharacterBehaviour>& entry : list) {
        if (entry.Get() == &character) {
            return true;
        }
    }
    return false;
}

void CharacterBehaviour::AddEnemy(engine::Collider& other) {
    CharacterBehaviour* unit = UnitOf(other);
    // This also runs on every step of a lasting contact, so a unit that was dead or on the same
    // team when it entered is listed as soon as that changes.
    if (!unit || !unit->IsAlive() || unit->TeamType() == _teamType) {
        return;
    }
    EnemyList& list = unit->TargetType() == ::TargetType::Secondary ? _secondaryEnemies : _primaryEnemies;
    // Repeated contact steps would otherwise list the same unit again and again.
    if (!Contains(list, *unit)) {
        list.emplace_back(unit);
    }
}

void CharacterBehaviour::AdoptEnemies(const EnemyList& secondary, const EnemyList& primary) {
    const auto adopt = [](const EnemyList& from, EnemyList& into) {
        // Walking backwards reverses the order: a source list of A, B, C is appended as C, B, A.
        // Neither life nor team is tested here; ScanForTarget filters on both when it chooses.
        for (std::size_t i = from.size(); i-- > 0;) {
            CharacterBehaviour* enemy = from[i].Get();
            if (enemy && !Contains(into, *enemy)) {
                into.emplace_back(enemy);
            }
        }
    };
    adopt(secondary, _secondaryEnemies);
    adopt(primary, _primaryEnemies);
}

void CharacterBehaviour::OnContactEnter(engine::Collider& /*own*/, engine::Collider& other) {
    AddEnemy(other);
}

void CharacterBehaviour::OnContactStay(engine::Collider& /*own*/, engine::Collider& other) {
    AddEnemy(other);
}

void CharacterBehaviour::OnContactExit(engine::Collider& /*own*/, engine::Collider& other) {
    CharacterBehaviour* unit = UnitOf(other);
    // Life is not tested, unlike in AddEnemy, so a unit that died inside the volume can still be
    // taken off the list when it leaves.
    if (!unit || unit->TeamType() == _teamType) {
        return;
    }
    EnemyList& list = unit->TargetType() == ::TargetType::Secondary ? _secondaryEnemies : _primaryEnemies;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Get() == unit) {
            // The erase invalidates the iterator, and AddEnemy lists a unit once at most, so the
            // method returns right after it.
            list.erase(it);
            if (_currentTarget.Get() == unit) {
                _currentTarget.Reset();
            }
            return;
        }
    }
}

// ---- Target choice -------------------------------------------------------------------

float CharacterBehaviour::DistanceTo(const CharacterBehaviour& other) const {
    return glm::distance(GetNode().Position(), other.GetNode().Position());
}

// A nearer enemy raises the bar for the ones after it even when it cannot be seen.
void CharacterBehaviour::ScanForTarget(const EnemyList& list, float& best) {
    for (const engine::Ref<CharacterBehaviour>& entry : list) {
        CharacterBehaviour* enemy = entry.Get();
        if (!enemy) {
            continue;
        }
        const float d = DistanceTo(*enemy);
        // Written as a negated comparison so that a distance that is not a number is rejected too.
        if (!(d < best) || !enemy->IsAlive() || enemy->TeamType() == _teamType) {
            continue;
        }
        // The bar drops before the sight test. With enemies at 8 m in view, 5 m behind a wall and
        // 6 m in view, the first becomes the target, the second lowers the bar to 5, and the third
        // is passed over, leaving the one at 8 m.
        best = d;
        if (IsParticipantInLineOfSight(*enemy)) {
            _currentTarget = *enemy;
        }
    }
}

void CharacterBehaviour::FindEnemyTarget() {
    float best = std::numeric_limits<float>::infinity();
    // A secondary target already held is kept. The secondary list is scanned only when there is no
    // target or the current one is primary, so a secondary enemy can take over from a primary one
    // but not the other way round.
    if (!_currentTarget || IsPrimaryTarget()) {
        ScanForTarget(_secondaryEnemies, best);
    }
    // Empty and inactive entries are dropped from the back, so an erase does not shift the entries
    // still to be checked.
    for (std::size_t i = _secondaryEnemies.size(); i-- > 0;) {
        CharacterBehaviour* enemy = _secondaryEnemies[i].Get();
        if (!enemy || !enemy->IsActiveAndEnabled()) {
            _secondaryEnemies.erase(_secondaryEnemies.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Primary enemies are considered only once no secondary entry is left, even if none of those
    // could be seen. The same bar is carried over from the first scan.
    if (_secondaryEnemies.empty()) {
        ScanForTarget(_primaryEnemies, best);
    }
    RemoveTargetFromList();
}

bool CharacterBehaviour::IsEnemyInRange() const {
    const CharacterBehaviour* target = _currentTarget.Get();
    // The bound is strict, so without settings the range is 0 and no target is ever in range.
    return target && DistanceTo(*target) < AttackRange();
}

bool CharacterBehaviour::IsOutOfSight() const {
    const CharacterBehaviour* target = _currentTarget.Get();
    // No target means not out of sight. Without settings the chase range is 0, and a target at any
    // distance above that counts as out of sight.
    return target && DistanceTo(*target) > ChaseRange();
}

bool CharacterBehaviour::IsPrimaryTarget() const {
    const CharacterBehaviour* target = _currentTarget.Get();
    return target && target->TargetType() == ::TargetType::Primary && target->TeamType() != _teamType;
}

bool CharacterBehaviour::IsParticipantInLineOfSight(const CharacterBehaviour& target) const {
    const glm::vec3 from = GetNode().Position();
    const glm::vec3 direction = target.GetNode().Position() - from;
    const float distance = glm::length(direction);
    // This ray ends at the target's position, so a wall behind the target does not hide it.
    if (engine::Physics::RaycastAny(from, direction, distance, _wallLayer)) {
        return false;
    }
    // A clear path is not enough: the second ray must also meet a collider on the enemy layer.
    return engine::Physics::RaycastAny(from, direction, kSightDistance, _enemyLayer);
}

void CharacterBehaviour::RemoveTargetFromList() {
    CharacterBehaviour* target = _currentTarget.Get();
    if (target && !target->IsAlive()) {
        RemoveEnemy(*target);
    }
}

void CharacterBehaviour::RemoveEnemy(const CharacterBehaviour& character) {
    for (EnemyList* list : {&_secondaryEnemies, &_primaryEnemies}) {
        // Both lists are searched, whatever the unit's target type, and entries are matched by
        // address.
        std::erase_if(*list, [&character](const engine::Ref<CharacterBehaviour>& entry) {
            return entry.Get() == &character;
        });
    }
    if (_currentTarget.Get() == &character) {
        _currentTarget.Reset();
    }
}

// ---- Attacking -----------------------------------------------------------------------

void CharacterBehaviour::AttackCurrentTarget() {
    CharacterBehaviour* target = _currentTarget.Get();
    // MIN_ATTACK_RANGE acts as the farthest distance at which a hit lands; at exactly that
    // distance it still does. The target may have moved away while the loop was waiting, hence the
    // check at the moment of the blow.
    if (!target || !_settings || DistanceTo(*target) > MIN_ATTACK_RANGE) {
        return;
    }
    target->TakeDamage(static_cast<int>(_settings->BaseDamage));
}

engine::Sequence CharacterBehaviour::Co_Attack() {
    // The lambda holds a bare pointer to this character, so the loop must not run on after the
    // character is gone.
    return Co_Attack([this] { AttackCurrentTarget(); });
}

// The function is taken by value because the coroutine outlives the call that starts it; a
// reference to the caller's object would dangle after the first wait.
engine::Sequence CharacterBehaviour::Co_Attack(Function func) {
    while (_currentTarget && _settings) {
        // AttackRate counts hits per minute: 120 gives 1 / (120 / 60) = 0.5 s. The wait comes
        // first, so a new loop does not strike at once. The target is not checked again after it,
        // so the function called must cope with a target lost meanwhile, as AttackCurrentTarget
        // does.
        co_await engine::Wait(1.f / (_settings->AttackRate / 60.f));
        if (func) {
            func();
        }
    }
    co_await engine::NextFrame();
}

void CharacterBehaviour::StartAttackLoop(Function func) {
    // Keeps this entry point to one loop at a time. StartAnotherAttackLoop has no such check, and
    // its loops add up: two at a rate of 120 land four hits a second.
    if (IsAttacking()) {
        return;
    }
    StartAnotherAttackLoop(std::move(func));
}

void CharacterBehaviour::StartAnotherAttackLoop(Function func) {
    if (IsPassive()) {
        return;
    }
    // Loops that ended by themselves stay listed until this point; clearing them before adding
    // keeps the list from growing with every fight.
    ForgetEndedAttackLoops();
    // An empty function selects the overload that strikes the current target.
    const engine::SequenceId loop = StartSequence(func ? Co_Attack(std::move(func)) : Co_Attack());
    if (loop) {
        _attackLoops.push_back(loop);
    }
}

void CharacterBehaviour::StopAttackLoop() {
    // Stops every loop started through either entry point, since both record their ids here.
    for (const engine::SequenceId loop : _attackLoops) {
        StopSequence(loop);
    }
    _attackLoops.clear();
}

void CharacterBehaviour::ForgetEndedAttackLoops() {
    const auto& scheduler = GetWorld().Service<engine::SequenceScheduler>();
    std::erase_if(_attackLoops, [&](engine::SequenceId loop) { return !scheduler.IsRunning(loop); });
}

bool CharacterBehaviour::IsAttacking() const {
    return RunningAttackLoops() > 0;
}

std::size_t CharacterBehaviour::RunningAttackLoops() const {
    if (_attackLoops.empty()) {
        return 0;
    }
    const auto& scheduler = GetWorld().Service<engine::SequenceScheduler>();
    std::size_t running = 0;
    // The scheduler is asked about each id, because the list's size would also count loops that
    // have already ended.
    for (const engine::SequenceId loop : _attackLoops) {
        running += scheduler.IsRunning(loop) ? 1 : 0;
    }
    return running;
}

// ---- Damage and death ----------------------------------------------------------------

void CharacterBehaviour::TakeDamage(int damage) {
    if (HealthSystem* health = _healthSystem.Get()) {
        health->TakeDamage(damage);
    }
    // Raised even when there is no health system, so listeners hear of the hit whether or not
    // health was lost.
    OnDamageDealt.Raise();
}

void CharacterBehaviour::Kill() {
    // Lets the effects, the blood drop and the death events below happen once per life;
    // ResetCharacter sets the flag again for the next.
    if (!_isAlive) {
        return;
    }
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) {
        capsule->SetEnabled(false);
    }
    const glm::vec3 position = GetNode().Position();
    GameplayEvents::SendVFXAction(VFXType::die, position);
    if (_settings && _settings->CanDropBlood) {
        GameplayEvents::SendDropBloodAction(_settings->BloodDropAmount, position);
    }
    // The order matters to listeners: those of OnDeadEvent still find the character alive with its
    // target set, while those told by SendCharacterDeadEvent find it dead and without one.
    OnDeadEvent.Raise(this);
    _isAlive = false;
    _currentTarget.Reset();
    GameplayEvents::SendCharacterDeadEvent(this);
    StopAttackLoop();
}

void CharacterBehaviour::SetSkinToWhite(int index) {
    engine::MeshRenderer* skin = _skinnedRenderer.Get();
    // A negative index skips the whitening but not the dead material below.
    if (skin && index >= 0) {
        engine::Material& material = skin->GetMaterial(static_cast<std::size_t>(index));
        material.SetColor(COLOR, engine::Color(1.f, 1.f, 1.f, 1.f));
        material.SetColor(COLOR_SHADED, engine::Color(1.f, 1.f, 1.f, 1.f));
    }
    if (!_deadMaterial) {
        return;
    }
    std::vector<engine::MeshRenderer*> renderers;
    GetNode().GetComponentsInChildren(renderers, true);
    for (std::size_t i = renderers.size(); i-- > 0;) {
        renderers[i]->SetMaterial(*_deadMaterial);
    }
    // The skin is set by reference as well, since it need not lie under this character's node.
    if (skin) {
        skin->SetMaterial(*_deadMaterial);
    }
}

void CharacterBehaviour::DisableComponents() {
    // Each component is optional, so this also suits characters that lack a capsule, a sphere or
    // an agent.
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) {
        capsule->SetEnabled(false);
    }
    if (auto* sphere = GetComponent<engine::SphereCollider>()) {
        sphere->SetEnabled(false);
    }
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) {
        agent->SetEnabled(false);
    }
}

void CharacterBehaviour::ClearEnemies() {
    // Losing the target also lets running attack loops finish, as their condition fails after the
    // current wait.
    _currentTarget.Reset();
    _secondaryEnemies.clear();
    _primaryEnemies.clear();
}

void CharacterBehaviour::ResetCharacter() {
    _secondaryEnemies.clear();
    _primaryEnemies.clear();
    GetNode().SetActive(true);
    // Kill returns early on a dead character, so without this a revived one could not die again.
    _isAlive = true;
    if (HealthSystem* health = _healthSystem.Get()) {
        health->ResetHealthBar();
    }
}

void CharacterBehaviour::LoadCharacterLevelData(const engine::AssetRef<CharacterSettings>& settings) {
    _settings = settings;
    // Only the colours follow the new settings at once; health keeps its value, as SetHealth is
    // called in SetUpCharacter alone.
    DressForLevel();
}

// The model on the skin's node wears the settings' colours; a character given another level's settings
// (or none) drops the last level's.
void CharacterBehaviour::DressForLevel() {
    engine::MeshRenderer* skin = _skinnedRenderer.Get();
    engine::Model* model = skin ? skin->GetComponent<engine::Model>() : nullptr;
    if (!model) {
        return;
    }
    // A lasting empty list lets the reference below bind to either choice without copying the
    // settings' colours.
    static const std::vector<engine::ModelRecolor> kOwnColours;
    const std::vector<engine::ModelRecolor>& wanted = _settings ? _settings->Recolor : kOwnColours;
    // The model is touched only when its colours differ, so dressing again with the same settings
    // costs one comparison.
    if (model->Recolor() != wanted) {
        model->SetRecolor(wanted);
    }
}

// A character hit from afar learns nothing here; those that chase an attacker say so themselves.
void CharacterBehaviour::RegisterAttacker(CharacterBehaviour& /*characterBehaviour*/) {}

void CharacterBehaviour::Describe(engine::TypeInfo<CharacterBehaviour>& t) {
    // The strings are the names under which content fills these fields, so renaming one breaks the
    // data that uses it.
    t.Field("_settings", &CharacterBehaviour::_settings)
        .Field("_targetType", &CharacterBehaviour::_targetType)
        .Field("_teamType", &CharacterBehaviour::_teamType)
        .Field("_skinnedRenderer", &CharacterBehaviour::_skinnedRenderer)
        .Field("_healthSystem", &CharacterBehaviour::_healthSystem)
        .Field("_addBonusDamage", &CharacterBehaviour::_addBonusDamage)
        .Field("_enemyLayer", &CharacterBehaviour::_enemyLayer)
        .Field("_wallLayer", &CharacterBehaviour::_wallLayer)
        .Field("_deadMaterial", &CharacterBehaviour::_deadMaterial)
        .Field("OnDamageDealt", &CharacterBehaviour::OnDamageDealt)
        .Field("OnAttacked", &CharacterBehaviour::OnAttacked)
        .Field("_originalPos", &CharacterBehaviour::_originalPos)
        .Operation("ResetCharacter", &CharacterBehaviour::ResetCharacter)
        .Operation("ClearEnemies", &CharacterBehaviour::ClearEnemies);
}
