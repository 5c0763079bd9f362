#include "core/CoreTypes.h"

#include "core/GameManager.h"
#include "engine/content/TypeRegistry.h"

void RegisterCoreTypes() {
    engine::RegisterComponentType<GameManager>("GameManager");
}
