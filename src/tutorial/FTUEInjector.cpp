/*
 * Offers the scene's step registry and tutorial controller to the container, each tested on its
 * own, so that one unset reference is logged with the node's path and does not keep the other from
 * being bound.
 */
#include "tutorial/FTUEInjector.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FTUESaveSystem.h"

namespace {

void ReportUnsetReference(const engine::Node& node, const char* field) {
    engine::LogError("FTUEInjector on node '" + node.Path() + "': " + field + " is not set");
}

}  // namespace

// Whatever is missing stays unbound, so that injection also names each component that needed it.
void FTUEInjector::InstallBindings(engine::di::Container& container) {
    if (FTUESaveSystem* saveSystem = _ftueSaveSystem.Get()) {
        container.BindInstance(*saveSystem);
    } else {
        ReportUnsetReference(GetNode(), "_ftueSaveSystem");
    }
    if (FTUEController* controller = _ftueController.Get()) {
        container.BindInstance(*controller);
    } else {
        ReportUnsetReference(GetNode(), "_ftueController");
    }
}

void FTUEInjector::Describe(engine::TypeInfo<FTUEInjector>& t) {
    // The error messages in InstallBindings name the fields by these same strings, so a rename has
    // to change both.
    t.Field("_ftueSaveSystem", &FTUEInjector::_ftueSaveSystem)
        .Field("_ftueController", &FTUEInjector::_ftueController);
}
