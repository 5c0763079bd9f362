/*
 * Finds the analytics initializer already present in the scene and binds that very component, so
 * whoever it is injected into shares its state.
 */
#include "analytics/AnalyticsMainSceneInstaller.h"

#include <stdexcept>
#include <vector>

#include "analytics/AnalyticsInitializer.h"
#include "engine/core/Scene.h"

namespace Ostravine::Analytics {

void AnalyticsMainSceneInstaller::InstallBindings(engine::di::Container& container) {
    std::vector<AnalyticsInitializer*> initializers;
    GetScene().FindComponents<AnalyticsInitializer>(initializers, true);
    if (initializers.empty()) {
        throw std::runtime_error("scene '" + GetScene().Name() + "' has no AnalyticsInitializer to bind");
    }
    // If the search finds several, the first is bound and the others are ignored.
    container.BindInstance(*initializers.front());
}

}  // namespace Ostravine::Analytics
