#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/di/Installer.h"

namespace Ostravine::Lite::Bootstrap {

// The bootstrap scene's installer: binds `ISceneLoader` to the scene's `SceneLoader`, wherever it is in
// the scene's tree, inactive nodes included.
class MainSceneInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<MainSceneInstaller>&) {}
};

}  // namespace Ostravine::Lite::Bootstrap
