/*
 * Gives the container both façades without naming a driver, so each façade picks its own.
 */
#include "native/NativeInstaller.h"

#include "native/HapticManager.h"
#include "native/ScreenManager.h"

namespace Ostravine::Native {

void NativeInstaller::InstallBindings(engine::di::Container& container) {
    container.Emplace<HapticManager>(true);
    container.Emplace<ScreenManager>();
}

}  // namespace Ostravine::Native
