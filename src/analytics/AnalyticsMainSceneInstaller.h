#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/di/Installer.h"

namespace Ostravine::Analytics {

// The bootstrap scene's analytics installer: binds the scene's `AnalyticsInitializer`, wherever it is
// in the scene's tree, inactive nodes included.
class AnalyticsMainSceneInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<AnalyticsMainSceneInstaller>&) {}
};

}  // namespace Ostravine::Analytics
