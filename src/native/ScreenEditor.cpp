/*
 * Passes on the engine's own screen size, asked anew at each call.
 */
#include "native/ScreenEditor.h"

#include "engine/platform/Screen.h"

namespace Ostravine::Native {

std::int32_t ScreenEditor::GetScreenWidth() {
    return engine::Screen::Width();
}

std::int32_t ScreenEditor::GetScreenHeight() {
    return engine::Screen::Height();
}

}  // namespace Ostravine::Native
