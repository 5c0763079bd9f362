#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IClearableZone.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "level/SpawnZoneType.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Node;
}
class CharacterBehaviour;
class GameManager;

// A place in an arena where the enemies of one zone record are put, one per spawn point. It keeps in
// the save file which of them were killed, so that a level left half-fought comes back with those
// enemies gone, and tells the game manager when its last living enemy has died.
//
// The flags of every enemy placed here are reset when the level is completed, killed or not: a kill
// made before a restart is as much this level's as one made since, and a flag left true would make the
// level's next visit start won.
class SpawnZone : public engine::LogicComponent, public IClearableZone {
public:
    // ---- Points ----------------------------------------------------------------------
    bool IsFull() const { return _count >= static_cast<std::int32_t>(_points.size()); }
    engine::Node* PeekActiveZone() const;  // the next free point, without taking it; null when full
    engine::Node* GetActiveZone();         // takes the next free point; null when full

    // ---- Enemies ---------------------------------------------------------------------
    // The saved dead flag under the enemy's name (false when absent, or when what is saved there is no
    // flag, which is logged). Records the name for the reset and listens for the enemy's death.
    bool CheckIfDead(CharacterBehaviour& enemy);
    void AddActiveEnemies(CharacterBehaviour& enemy);
    void DeadAction(CharacterBehaviour* enemy);
    void ForceRemove();  // without a living enemy the zone is clear and leaves the registry
    void ClearName();    // every recorded flag back to false, then leave the registry
    void LeaveRegistry();

    // ---- Properties ------------------------------------------------------------------
    ::SpawnZoneType SpawnZoneType() const { return _zoneType; }
    const std::vector<engine::Ref<engine::Node>>& Points() const { return _points; }
    const std::vector<std::string>& Names() const { return _names; }
    std::size_t LivingEnemyCount() const;
    engine::Event<>& OnZoneCleared() override { return _onZoneCleared; }
    bool IsZoneClear() const override { return _isZoneClear; }

    void Construct(GameManager& gameManager);
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<SpawnZone>& t);

private:
    bool ReadDeadFlag(const std::string& name) const;
    void MarkClear();

    engine::Ref<GameManager> _gameManager;
    ::SpawnZoneType _zoneType = ::SpawnZoneType::zone1;
    std::vector<engine::Ref<engine::Node>> _points;  // used in order
    std::vector<engine::Ref<CharacterBehaviour>> _enemies;
    std::vector<std::string> _names;  // every enemy name placed here, each once
    std::int32_t _count = 0;          // points used so far
    std::string _name;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    std::int32_t _deadCount = 0;
    bool _isZoneClear = false;
    engine::Event<> _onZoneCleared;
    std::vector<engine::Ref<CharacterBehaviour>> _watched;  // enemies whose death this zone hears
};
