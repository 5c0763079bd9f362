/*
 * Registers the tutorial's component types, each under a string equal to its class name. The list
 * mixes steps built on FTUEBaseItem with components that are not steps, such as FtuePortal and
 * FtueScreen. A new component needs both its header above and a line in the function below.
 */
#include "tutorial/TutorialTypes.h"

#include "engine/content/TypeRegistry.h"
#include "tutorial/CowBloodGranted.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FTUEInjector.h"
#include "tutorial/FTUESaveSystem.h"
#include "tutorial/FtueArrow.h"
#include "tutorial/FtueBatProduce.h"
#include "tutorial/FtueBattle.h"
#include "tutorial/FtueDrop.h"
#include "tutorial/FtueGoToOrb.h"
#include "tutorial/FtueIntro.h"
#include "tutorial/FtueMakeAnUpdate.h"
#include "tutorial/FtuePickUp.h"
#include "tutorial/FtuePortal.h"
#include "tutorial/FtuePortalUnlocked.h"
#include "tutorial/FtueScreen.h"
#include "tutorial/FtueShop.h"
#include "tutorial/FtueStep10.h"
#include "tutorial/FtueStep2.h"
#include "tutorial/FtueStep3.h"
#include "tutorial/FtueStep4.h"
#include "tutorial/FtueStep5.h"
#include "tutorial/FtueStep6.h"
#include "tutorial/FtueStep7.h"
#include "tutorial/FtueStep8.h"
#include "tutorial/FtueStep9.h"
#include "tutorial/FtueUnlockItems.h"
#include "tutorial/FtueUnlockPortal.h"
#include "tutorial/TriggerFtue.h"

void RegisterTutorialTypes() {
    // The string is given apart from the type, so the compiler does not notice when the two
    // disagree; a copied line needs both changed. The lines are sorted by character code, which
    // puts FTUE before Ftue and FtueStep10 before FtueStep2.
    engine::RegisterComponentType<CowBloodGranted>("CowBloodGranted");
    // The base step is registered in its own right, and derived steps such as FtueShop name it in
    // their Describe.
    engine::RegisterComponentType<FTUEBaseItem>("FTUEBaseItem");
    engine::RegisterComponentType<FTUEController>("FTUEController");
    engine::RegisterComponentType<FTUEInjector>("FTUEInjector");
    engine::RegisterComponentType<FTUESaveSystem>("FTUESaveSystem");
    engine::RegisterComponentType<FtueArrow>("FtueArrow");
    engine::RegisterComponentType<FtueBatProduce>("FtueBatProduce");
    engine::RegisterComponentType<FtueBattle>("FtueBattle");
    engine::RegisterComponentType<FtueDrop>("FtueDrop");
    engine::RegisterComponentType<FtueGoToOrb>("FtueGoToOrb");
    engine::RegisterComponentType<FtueIntro>("FtueIntro");
    engine::RegisterComponentType<FtueMakeAnUpdate>("FtueMakeAnUpdate");
    engine::RegisterComponentType<FtuePickUp>("FtuePickUp");
    engine::RegisterComponentType<FtuePortal>("FtuePortal");
    // Not derived from FtuePortal despite the name: this one is a tutorial step, while FtuePortal
    // moves the player.
    engine::RegisterComponentType<FtuePortalUnlocked>("FtuePortalUnlocked");
    engine::RegisterComponentType<FtueScreen>("FtueScreen");
    engine::RegisterComponentType<FtueShop>("FtueShop");
    engine::RegisterComponentType<FtueStep10>("FtueStep10");
    engine::RegisterComponentType<FtueStep2>("FtueStep2");
    engine::RegisterComponentType<FtueStep3>("FtueStep3");
    // Behaves the same as FtueUnlockItems under another name, so a change to one usually belongs
    // in the other too.
    engine::RegisterComponentType<FtueStep4>("FtueStep4");
    engine::RegisterComponentType<FtueStep5>("FtueStep5");
    engine::RegisterComponentType<FtueStep6>("FtueStep6");
    // FtueStep7 and FtueStep9 do nothing, but scenes may carry them, so their names stay
    // registered.
    engine::RegisterComponentType<FtueStep7>("FtueStep7");
    engine::RegisterComponentType<FtueStep8>("FtueStep8");
    engine::RegisterComponentType<FtueStep9>("FtueStep9");
    engine::RegisterComponentType<FtueUnlockItems>("FtueUnlockItems");
    engine::RegisterComponentType<FtueUnlockPortal>("FtueUnlockPortal");
    engine::RegisterComponentType<TriggerFtue>("TriggerFtue");
}
