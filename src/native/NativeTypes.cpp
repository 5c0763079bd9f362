/*
 * Registers NativeInstaller under the name by which content refers to it.
 */
#include "native/NativeTypes.h"

#include "engine/content/TypeRegistry.h"
#include "native/NativeInstaller.h"

void RegisterNativeTypes() {
    engine::RegisterComponentType<Ostravine::Native::NativeInstaller>("NativeInstaller");
}
