/*
 * Finds the scene loader by searching the scene itself, so no reference has to be set in the
 * scene's data.
 */
#include "framework/services/MainSceneInstaller.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Scene.h"
#include "framework/services/SceneLoader.h"

namespace Ostravine::Lite::Bootstrap {

void MainSceneInstaller::InstallBindings(engine::di::Container& container) {
    std::vector<SceneLoader*> loaders;
    GetScene().FindComponents<SceneLoader>(loaders, true);
    // Throws instead of leaving the interface unbound, since the scene's start-up depends on it.
    if (loaders.empty()) {
        throw std::runtime_error("scene '" + GetScene().Name() +
                                 "' has no SceneLoader to bind as ISceneLoader");
    }
    container.Bind<ISceneLoader>(*loaders.front());
}

}  // namespace Ostravine::Lite::Bootstrap
