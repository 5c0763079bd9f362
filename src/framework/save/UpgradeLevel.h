#pragma once

#include <cstdint>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "framework/save/ISaveableEntity.h"
#include "framework/save/UpgradeEntity.h"

namespace Ostravine::Lite::Utils {

// The upgrade level of an upgradeable trigger, kept in the save store by an
// `UpgradeableTriggerEntitySaver` on the same node. Every change of level asks for a save.
class UpgradeLevel : public engine::LogicComponent, public ISaveableEntity<UpgradeEntity> {
public:
    // ---- Level ---------------------------------------------------------------------
    std::int32_t Level() const { return _currentLevel; }
    void SetLevel(std::int32_t level);
    void Upgrade() { SetLevel(_currentLevel + 1); }

    // ---- ISaveableEntity -------------------------------------------------------------
    engine::Event<>& OnSave() override { return _onSave; }
    void SetEntity(UpgradeEntity entity) override { _currentLevel = entity.currentLevel; }
    UpgradeEntity GetEntity() const override { return UpgradeEntity(_currentLevel); }
    UpgradeEntity GetEntityDefault() const override { return UpgradeEntity(_startLevel); }

    void OnCreate() override { _currentLevel = _startLevel; }

    static void Describe(engine::TypeInfo<UpgradeLevel>& t) {
        t.Field("_startLevel", &UpgradeLevel::_startLevel);
    }

private:
    std::int32_t _startLevel = 0;  // the level of a new game. [Limit: >= 0]
    std::int32_t _currentLevel = 0;
    engine::Event<> _onSave;
};

}  // namespace Ostravine::Lite::Utils
