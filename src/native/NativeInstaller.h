#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/di/Installer.h"

namespace Ostravine::Native {

// Binds the device services for a scene that uses them: one haptics façade with haptics on and
// one screen façade, each with the platform's own driver. They live as long as the scene's container.
class NativeInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<NativeInstaller>&) {}
};

}  // namespace Ostravine::Native
