#include "level/LevelTypes.h"

#include "engine/content/TypeRegistry.h"
#include "level/GroundDetect.h"

void RegisterLevelTypes() {
    engine::RegisterComponentType<GroundDetect>("GroundDetect");
}
