/*
 * Hands out spawn points, follows the enemies put on them and mirrors their deaths in the save
 * file under their node names. Construct supplies the save system and registers the zone; without
 * it flags read as false and nothing is written. CheckIfDead starts the listening, while the
 * enemies given to AddActiveEnemies set how many deaths clear the zone.
 */
#include "level/SpawnZone.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "characters/CharacterBehaviour.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"

using Ostravine::Lite::Utils::SaveMode;

engine::Node* SpawnZone::PeekActiveZone() const {
    return IsFull() ? nullptr : _points[static_cast<std::size_t>(_count)].Get();
}

engine::Node* SpawnZone::GetActiveZone() {
    engine::Node* point = PeekActiveZone();
    // An unset entry in _points also returns null, yet its slot is used up.
    if (!IsFull()) {
        ++_count;
    }
    return point;
}

bool SpawnZone::CheckIfDead(CharacterBehaviour& enemy) {
    const std::string& name = enemy.GetNode().Name();
    if (std::find(_names.begin(), _names.end(), name) == _names.end()) {
        _names.push_back(name);
    }
    enemy.OnDeadEvent.Subscribe(this, &SpawnZone::DeadAction);
    // _watched is kept apart from _enemies so that OnDestroy can unsubscribe from enemies that
    // were checked but never added.
    _watched.emplace_back(&enemy);
    return ReadDeadFlag(name);
}

bool SpawnZone::ReadDeadFlag(const std::string& name) const {
    const std::string* text = _saveSystem ? _saveSystem->GetValueText(name) : nullptr;
    if (!text) {
        return false;
    }
    // Parsing without exceptions turns malformed text into a discarded value, which is not a
    // boolean and so takes the same logged path as a number such as 1.
    const nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (!value.is_boolean()) {
        engine::LogError("SpawnZone on node '" + GetNode().Path() + "': saved dead flag \"" + name +
                         "\" is " + *text + ", not true or false; the enemy is spawned alive");
        return false;
    }
    return value.get<bool>();
}

void SpawnZone::AddActiveEnemies(CharacterBehaviour& enemy) {
    // A duplicate would raise the number of deaths needed, and the zone could then never clear.
    const bool listed =
        std::any_of(_enemies.begin(), _enemies.end(),
                    [&](const engine::Ref<CharacterBehaviour>& each) { return each.Get() == &enemy; });
    if (!listed) {
        _enemies.emplace_back(&enemy);
    }
}

std::size_t SpawnZone::LivingEnemyCount() const {
    return static_cast<std::size_t>(
        std::count_if(_enemies.begin(), _enemies.end(),
                      [](const engine::Ref<CharacterBehaviour>& each) { return each && each->IsAlive(); }));
}

void SpawnZone::DeadAction(CharacterBehaviour* enemy) {
    if (!enemy) {
        return;
    }
    // Unsubscribing first keeps a repeated death event from the same enemy from being counted
    // again.
    enemy->OnDeadEvent.Unsubscribe(this, &SpawnZone::DeadAction);
    ++_deadCount;
    if (_saveSystem) {
        // Saved before the count is checked, so each kill is kept and not just the one that clears
        // the zone.
        _saveSystem->SetValue(enemy->GetNode().Name(), true, SaveMode::Force);
    }
    // Dead enemies stay in _enemies, so its size is the total: with three added, the deaths
    // counted 1 and 2 return here and the third goes on.
    if (_deadCount < static_cast<std::int32_t>(_enemies.size())) {
        return;
    }
    _isZoneClear = true;
    // The manager's battle check counts the zones still registered: this one must be among them.
    _onZoneCleared.Raise();
    GameplayEvents::SendBattleOverEvent();
    LeaveRegistry();
}

void SpawnZone::ForceRemove() {
    // Tests for a zone that was given no enemies; one whose listed enemies died is cleared by
    // DeadAction.
    if (_enemies.empty()) {
        MarkClear();
    }
}

// Clears the zone silently: neither the cleared event nor the battle-over event is sent.
void SpawnZone::MarkClear() {
    _isZoneClear = true;
    LeaveRegistry();
}

void SpawnZone::ClearName() {
    for (auto name = _names.rbegin(); name != _names.rend(); ++name) {
        if (_saveSystem) {
            _saveSystem->SetValue(*name, false, SaveMode::Force);
        }
    }
    LeaveRegistry();
}

// Can run several times for one zone, for instance after its last death, on level completion and
// on destruction, so the manager has to accept a zone it has already removed.
void SpawnZone::LeaveRegistry() {
    if (GameManager* manager = _gameManager.Get()) {
        manager->RemoveSpawnZone(*this);
    }
}

void SpawnZone::Construct(GameManager& gameManager) {
    _name = GetNode().Name();
    _gameManager = &gameManager;
    _saveSystem = gameManager.SaveSystem();
    gameManager.RegisterSpawnZone(*this);
}

void SpawnZone::OnActivate() {
    GameplayEvents::LevelCompleteEvent.Subscribe(this, &SpawnZone::ClearName);
    GameplayEvents::ReloadLevel.Subscribe(this, &SpawnZone::ClearName);
}

void SpawnZone::OnDeactivate() {
    GameplayEvents::LevelCompleteEvent.Unsubscribe(this, &SpawnZone::ClearName);
    GameplayEvents::ReloadLevel.Unsubscribe(this, &SpawnZone::ClearName);
}

void SpawnZone::OnDestroy() {
    for (const engine::Ref<CharacterBehaviour>& enemy : _watched) {
        if (enemy) {
            enemy->OnDeadEvent.Unsubscribe(this, &SpawnZone::DeadAction);
        }
    }
    LeaveRegistry();
}

void SpawnZone::Describe(engine::TypeInfo<SpawnZone>& t) {
    t.Field("_zoneType", &SpawnZone::_zoneType)
        .Field("_points", &SpawnZone::_points)
        .Inject(&SpawnZone::Construct);
}
