#include "tutorial/TutorialTypes.h"

#include "engine/content/TypeRegistry.h"
#include "tutorial/FtueArrow.h"
#include "tutorial/FtuePortal.h"
#include "tutorial/FtueScreen.h"

void RegisterTutorialTypes() {
    engine::RegisterComponentType<FtueArrow>("FtueArrow");
    engine::RegisterComponentType<FtuePortal>("FtuePortal");
    engine::RegisterComponentType<FtueScreen>("FtueScreen");
}
