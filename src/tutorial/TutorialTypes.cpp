#include "tutorial/TutorialTypes.h"

#include "engine/content/TypeRegistry.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FTUEInjector.h"
#include "tutorial/FTUESaveSystem.h"
#include "tutorial/FtueArrow.h"
#include "tutorial/FtueIntro.h"
#include "tutorial/FtueMakeAnUpdate.h"
#include "tutorial/FtuePortal.h"
#include "tutorial/FtuePortalUnlocked.h"
#include "tutorial/FtueScreen.h"
#include "tutorial/TriggerFtue.h"

void RegisterTutorialTypes() {
    engine::RegisterComponentType<FTUEBaseItem>("FTUEBaseItem");
    engine::RegisterComponentType<FTUEController>("FTUEController");
    engine::RegisterComponentType<FTUEInjector>("FTUEInjector");
    engine::RegisterComponentType<FTUESaveSystem>("FTUESaveSystem");
    engine::RegisterComponentType<FtueArrow>("FtueArrow");
    engine::RegisterComponentType<FtueIntro>("FtueIntro");
    engine::RegisterComponentType<FtueMakeAnUpdate>("FtueMakeAnUpdate");
    engine::RegisterComponentType<FtuePortal>("FtuePortal");
    engine::RegisterComponentType<FtuePortalUnlocked>("FtuePortalUnlocked");
    engine::RegisterComponentType<FtueScreen>("FtueScreen");
    engine::RegisterComponentType<TriggerFtue>("TriggerFtue");
}
