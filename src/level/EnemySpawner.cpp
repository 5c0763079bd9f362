/*
 * Turns level records into placed enemies and decides whether there is a battle at all.
 * LevelLoader calls BeginLevel, then SpawnEnemyMech once per enemy, then CheckIfNoEnemy. An enemy
 * passes through template lookup, zone lookup, instantiation and placement, and a failure on the
 * way drops that enemy but not the rest. _enemies holds living and dead alike while _count covers
 * only those dead at spawn, so comparing the two tells whether anybody is left to fight.
 * DeleteEnemies resets both for the next level.
 */
#include "level/EnemySpawner.h"

#include <algorithm>

#include "characters/CharacterBehaviour.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "level/EnemyFactory.h"
#include "level/LevelLoader.h"
#include "level/SpawnZone.h"

namespace {

std::string ZoneName(::SpawnZoneType type) {
    // The number in the text is one above the enum value: value 0 is written zone1.
    return "zone" + std::to_string(static_cast<int>(type) + 1);
}

}  // namespace

void EnemySpawner::BeginLevel(std::string levelFile) {
    _levelFile = std::move(levelFile);
}

std::string EnemySpawner::Where(int index) const {
    return "EnemySpawner on node '" + GetNode().Path() +
           "': " + (_levelFile.empty() ? "the level" : _levelFile) + " SpawnZoneDatas/" +
           std::to_string(index);
}

void EnemySpawner::ReportOnce(const std::string& key, const std::string& problem) {
    // insert gives true only for a new key. Keys are not cleared between levels, so a bad record
    // is logged once in this spawner's lifetime.
    if (_reported.insert(key).second) {
        engine::LogError(problem);
    }
}

void EnemySpawner::SpawnEnemyMech(::EnemyType enemyType, const glm::vec3&, ::SpawnZoneType spawnZoneType,
                                  int levelNumber, int index, ::EnemyLevel enemyLevel) {
    const std::string record = _levelFile + "/" + std::to_string(index);
    // The template first: a record that cannot be spawned must not use up a point of its zone.
    const std::optional<std::string> path = EnemyFactory::GetEnemyPath(enemyType);
    if (!path) {
        // For ARCHERY in record 2 the key ends in /2/kind4, so another kind without a template in
        // the same record still gets its own error.
        ReportOnce(record + "/kind" + std::to_string(static_cast<int>(enemyType)),
                   Where(index) + " asks for enemy kind " + std::to_string(static_cast<int>(enemyType)) +
                       ", which has no template; it is not spawned");
        return;
    }
    SpawnZone* zone = FindZone(spawnZoneType);
    if (!zone) {
        ReportOnce(record + "/zone", Where(index) + "/SpawnZoneType: the environment has no " +
                                         ZoneName(spawnZoneType) + "; its enemies are not spawned");
        return;
    }
    if (zone->IsFull()) {
        return;
    }
    engine::Node* root = MakeEnemy(*path, *zone, index);
    if (!root) {
        return;
    }
    CharacterBehaviour* character = root->GetComponentInChildren<CharacterBehaviour>(true);
    if (!character) {
        ReportOnce(record + "/" + *path,
                   Where(index) + ": template \"" + *path + "\" has no fighting character");
        GetWorld().Destroy(*root);
        return;
    }
    // The point is claimed only now. MakeEnemy merely peeked at it, so a template that failed
    // leaves the point for the next enemy.
    zone->GetActiveZone();
    PlaceEnemy(*root, *character, *zone, levelNumber, index, enemyLevel, enemyType);
}

engine::Node* EnemySpawner::MakeEnemy(const std::string& path, SpawnZone& zone, int index) {
    const engine::Node* point = zone.PeekActiveZone();
    // Without a point to use, the enemy stands at the zone's own node.
    const glm::vec3 at = point ? point->Position() : zone.GetNode().Position();
    auto made = engine::Instantiate(path, GetScene(), nullptr, at, _rot);
    if (!made) {
        ReportOnce(_levelFile + "/" + std::to_string(index) + "/" + path,
                   Where(index) + ": its enemy cannot be made: " + made.Error().ToString());
        return nullptr;
    }
    return made.Value();
}

void EnemySpawner::PlaceEnemy(engine::Node& root, CharacterBehaviour& character, SpawnZone& zone,
                              int levelNumber, int index, ::EnemyLevel enemyLevel, ::EnemyType enemyType) {
    // Listed before the dead check, so _count cannot exceed the size of _enemies.
    _enemies.emplace_back(&character);
    // The name must be complete before CheckIfDead below, because the saved dead flag is keyed by
    // it.
    root.SetName(root.Name() + "_" + std::to_string(levelNumber) + "_" + std::to_string(index));
    if (auto settings = GetCharacterSettings(enemyLevel, enemyType)) {
        character.LoadCharacterLevelData(settings);
    }
    // Several enemies can share a zone; listing it once keeps ClearName to one call per zone.
    if (std::find(_levelZones.begin(), _levelZones.end(), &zone) == _levelZones.end()) {
        _levelZones.emplace_back(&zone);
    }
    if (zone.CheckIfDead(character)) {
        root.SetActive(false);
        ++_count;
    } else {
        zone.AddActiveEnemies(character);
    }
}

SpawnZone* EnemySpawner::FindZone(::SpawnZoneType type) const {
    const std::vector<SpawnZone*> zones = SpawnZones();
    // Searched from the back: when two registered zones have the same type, the later one in the
    // registry is used.
    const auto found = std::find_if(zones.rbegin(), zones.rend(),
                                    [type](const SpawnZone* zone) { return zone->SpawnZoneType() == type; });
    return found == zones.rend() ? nullptr : *found;
}

std::vector<SpawnZone*> EnemySpawner::SpawnZones() const {
    std::vector<SpawnZone*> zones;
    if (const GameManager* manager = _gameManager.Get()) {
        for (const engine::Ref<IClearableZone>& each : manager->SpawnZones()) {
            // Empty references and other kinds of IClearableZone both give null here and are left
            // out.
            if (auto* zone = dynamic_cast<SpawnZone*>(each.Get())) {
                zones.push_back(zone);
            }
        }
    }
    return zones;
}

void EnemySpawner::SettleZones() {
    // SpawnZones returns a fresh list, so zones can leave the registry during the loop without
    // disturbing it.
    for (SpawnZone* zone : SpawnZones()) {
        zone->ForceRemove();
    }
}

void EnemySpawner::CheckIfNoEnemy() {
    SettleZones();
    if (_enemies.empty()) {
        // Nobody to fight: the battle is over before it began, and the exit opens for the player.
        GameplayEvents::SendBattleOverAction();
        return;
    }
    // Of three enemies, two already dead give 2 < 3 and the fight goes on; with three dead the
    // test fails and the level is finished through ReloadLevel.
    if (_count < static_cast<std::int32_t>(_enemies.size())) {
        return;
    }
    for (auto zone = _levelZones.rbegin(); zone != _levelZones.rend(); ++zone) {
        if (*zone) {
            (*zone)->ClearName();
        }
    }
    if (LevelLoader* loader = _levelLoader.Get()) {
        loader->ReloadLevel();
    }
}

void EnemySpawner::DeleteEnemies() {
    for (auto enemy = _enemies.rbegin(); enemy != _enemies.rend(); ++enemy) {
        if (*enemy) {
            engine::Node& node = (*enemy)->GetNode();
            // The character may sit below the root of its template, so the climb to the top makes
            // sure the whole enemy is destroyed, not just that node.
            engine::Node* root = &node;
            while (root->Parent()) {
                root = root->Parent();
            }
            GetWorld().Destroy(*root);
        }
    }
    _enemies.clear();
    _levelZones.clear();
    _count = 0;
}

engine::AssetRef<CharacterSettings> EnemySpawner::GetCharacterSettings(::EnemyLevel level,
                                                                       ::EnemyType enemyType) {
    EnemyTypeSettings.clear();
    LevelTypeSettings.clear();
    std::vector<const CharacterSettings*> all;
    for (const engine::AssetRef<CharacterSettings>& settings : _AllCharacterSettings) {
        all.push_back(settings.Get());
    }
    // Narrowed by kind first, then by level within that result; if several settings match both,
    // the first in _AllCharacterSettings is taken.
    EnemyTypeSettings = cf.Filter(all, CharacterSettings::EnemyTypeSpecification(enemyType));
    LevelTypeSettings = cf.Filter(EnemyTypeSettings, CharacterSettings::EnemyLevelSpecification(level));
    if (LevelTypeSettings.empty()) {
        return {};
    }
    // The filtered list holds bare pointers, so the matching AssetRef is looked up again. The
    // search cannot fail: the pointer came from this same list, and Filter drops nulls.
    const auto chosen =
        std::find_if(_AllCharacterSettings.begin(), _AllCharacterSettings.end(),
                     [&](const auto& each) { return each.Get() == LevelTypeSettings.front(); });
    return *chosen;
}

void EnemySpawner::Construct(GameManager& gameManager) {
    _gameManager = &gameManager;
}

void EnemySpawner::Start() {
    _count = 0;
    // Converted once here; an enemy spawned before Start would get the identity rotation.
    _rot = engine::FromEulerDegrees(_rotation);
}

void EnemySpawner::Describe(engine::TypeInfo<EnemySpawner>& t) {
    t.Field("_AllCharacterSettings", &EnemySpawner::_AllCharacterSettings)
        .Field("_rotation", &EnemySpawner::_rotation)
        .Field("_levelLoader", &EnemySpawner::_levelLoader)
        .Field("_usedSpawnPoints", &EnemySpawner::_usedSpawnPoints)
        .Inject(&EnemySpawner::Construct);
}
