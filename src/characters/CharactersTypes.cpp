#include "characters/CharactersTypes.h"

#include "characters/AnimatorHelper.h"
#include "characters/Cow.h"
#include "characters/CowSettings.h"
#include "characters/HealthBar.h"
#include "characters/HealthSystem.h"
#include "engine/content/TypeRegistry.h"

void RegisterCharactersTypes() {
    engine::RegisterComponentType<AnimatorHelper>("AnimatorHelper");
    engine::RegisterComponentType<Cow>("Cow");
    engine::RegisterComponentType<HealthBar>("HealthBar");
    engine::RegisterComponentType<HealthSystem>("HealthSystem");
    engine::RegisterAssetType<CowSettings>("CowSettings");
}
