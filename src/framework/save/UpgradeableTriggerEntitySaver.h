#pragma once

#include "framework/save/EntitySaver.h"
#include "framework/save/UpgradeEntity.h"

namespace Ostravine::Lite::Utils {

// The saver of an upgradeable trigger's level.
class UpgradeableTriggerEntitySaver : public EntitySaver<UpgradeEntity> {
public:
    static void Describe(engine::TypeInfo<UpgradeableTriggerEntitySaver>& t) {
        t.Base<EntitySaver<UpgradeEntity>>();
    }
};

}  // namespace Ostravine::Lite::Utils
