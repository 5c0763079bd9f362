#include "characters/CharactersTypes.h"

#include "characters/AnimatorHelper.h"
#include "characters/Base.h"
#include "characters/Bat.h"
#include "characters/Brute.h"
#include "characters/CharacterBehaviour.h"
#include "characters/CharacterSettings.h"
#include "characters/Cow.h"
#include "characters/CowSettings.h"
#include "characters/DamageIndicator.h"
#include "characters/HealthBar.h"
#include "characters/HealthReplenisher.h"
#include "characters/HealthStatHelper.h"
#include "characters/HealthSystem.h"
#include "characters/KnockBack.h"
#include "characters/Peasant.h"
#include "characters/SpearMan.h"
#include "characters/SwordsMan.h"
#include "engine/content/TypeRegistry.h"

void RegisterCharactersTypes() {
    engine::RegisterAssetType<CharacterSettings>("CharacterSettings");
    engine::RegisterAssetType<CowSettings>("CowSettings");
    engine::RegisterComponentType<AnimatorHelper>("AnimatorHelper");
    engine::RegisterComponentType<Base>("Base");
    engine::RegisterComponentType<Bat>("Bat");
    engine::RegisterComponentType<Brute>("Brute");
    engine::RegisterComponentType<CharacterBehaviour>("CharacterBehaviour");
    engine::RegisterComponentType<Cow>("Cow");
    engine::RegisterComponentType<DamageIndicator>("DamageIndicator");
    engine::RegisterComponentType<HealthBar>("HealthBar");
    engine::RegisterComponentType<HealthSystem>("HealthSystem");
    engine::RegisterComponentType<HealthReplenisher>("HealthReplenisher");
    engine::RegisterComponentType<HealthStatHelper>("HealthStatHelper");
    engine::RegisterComponentType<KnockBack>("KnockBack");
    engine::RegisterComponentType<Peasant>("Peasant");
    engine::RegisterComponentType<SpearMan>("SpearMan");
    engine::RegisterComponentType<SwordsMan>("SwordsMan");
}
