/*
 * Binds the C++ types of the characters, their projectiles and their health parts to the names by
 * which content refers to them. One function makes all the registrations, data assets first and
 * components after, and nothing is registered until it is called. It therefore has to run before
 * content that uses these names is loaded.
 */
#include "characters/CharactersTypes.h"

#include "characters/AnimatorHelper.h"
#include "characters/ArchMage.h"
#include "characters/Base.h"
#include "characters/Bat.h"
#include "characters/Brute.h"
#include "characters/Bullet.h"
#include "characters/CharacterBehaviour.h"
#include "characters/CharacterSettings.h"
#include "characters/Cow.h"
#include "characters/CowSettings.h"
#include "characters/DamageIndicator.h"
#include "characters/FireBullet.h"
#include "characters/FrostBulletcs.h"
#include "characters/HealthBar.h"
#include "characters/HealthReplenisher.h"
#include "characters/HealthStatHelper.h"
#include "characters/HealthSystem.h"
#include "characters/KnockBack.h"
#include "characters/Peasant.h"
#include "characters/SpearMan.h"
#include "characters/SwordsMan.h"
#include "characters/VampiricBullet.h"
#include "characters/WizardBullet.h"
#include "engine/content/TypeRegistry.h"

void RegisterCharactersTypes() {
    // Settings are registered as assets, not components: characters refer to them through an
    // AssetRef, so several can share one object.
    engine::RegisterAssetType<CharacterSettings>("CharacterSettings");
    engine::RegisterAssetType<CowSettings>("CowSettings");
    // The template argument picks the class and the string is its name in content. The compiler
    // does not compare the two, so a mistyped string still builds. A new component needs its
    // header included above and a line of its own here.
    engine::RegisterComponentType<AnimatorHelper>("AnimatorHelper");
    engine::RegisterComponentType<ArchMage>("ArchMage");
    engine::RegisterComponentType<Base>("Base");
    engine::RegisterComponentType<Bat>("Bat");
    engine::RegisterComponentType<Brute>("Brute");
    engine::RegisterComponentType<Bullet>("Bullet");
    engine::RegisterComponentType<CharacterBehaviour>("CharacterBehaviour");
    engine::RegisterComponentType<Cow>("Cow");
    engine::RegisterComponentType<DamageIndicator>("DamageIndicator");
    engine::RegisterComponentType<FireBullet>("FireBullet");
    // The name follows the class's spelling, trailing "cs" included, and content has to match it.
    engine::RegisterComponentType<FrostBulletcs>("FrostBulletcs");
    engine::RegisterComponentType<HealthBar>("HealthBar");
    engine::RegisterComponentType<HealthSystem>("HealthSystem");
    engine::RegisterComponentType<HealthReplenisher>("HealthReplenisher");
    engine::RegisterComponentType<HealthStatHelper>("HealthStatHelper");
    engine::RegisterComponentType<KnockBack>("KnockBack");
    engine::RegisterComponentType<Peasant>("Peasant");
    engine::RegisterComponentType<SpearMan>("SpearMan");
    engine::RegisterComponentType<SwordsMan>("SwordsMan");
    engine::RegisterComponentType<VampiricBullet>("VampiricBullet");
    engine::RegisterComponentType<WizardBullet>("WizardBullet");
}
