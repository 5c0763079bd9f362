/*
 * Maps each core component class to the text name it is registered under, one call per class; a
 * new core component needs its include and its own line here, and every name must be distinct.
 */
#include "core/CoreTypes.h"

#include "core/CameraController.h"
#include "core/DependencyManager.h"
#include "core/GameInstaller.h"
#include "core/GameManager.h"
#include "core/ItemDataBaseInstaller.h"
#include "core/LevelManagerInstaller.h"
#include "engine/content/TypeRegistry.h"

void RegisterCoreTypes() {
    engine::RegisterComponentType<CameraController>("CameraController");
    engine::RegisterComponentType<DependencyManager>("DependencyManager");
    engine::RegisterComponentType<GameInstaller>("GameInstaller");
    engine::RegisterComponentType<GameManager>("GameManager");
    engine::RegisterComponentType<ItemDataBaseInstaller>("ItemDataBaseInstaller");
    engine::RegisterComponentType<LevelManagerInstaller>("LevelManagerInstaller");
}
