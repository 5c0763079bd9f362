/*
 * Turns an exception caught around a component callback into one error line naming type, callback,
 * node and cause.
 */
#include "engine/core/Guarded.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

void ReportCallbackFailure(const Component& component, const char* callback, const std::exception& error) {
    LogError(component.TypeName() + "::" + callback + " on '" + component.GetNode().Name() +
             "' failed: " + error.what());
}

}  // namespace engine
