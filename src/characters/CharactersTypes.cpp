#include "characters/CharactersTypes.h"

#include "characters/AnimatorHelper.h"
#include "engine/content/TypeRegistry.h"

void RegisterCharactersTypes() {
    engine::RegisterComponentType<AnimatorHelper>("AnimatorHelper");
}
