/*
 * Translates SDL mouse, text and key events into calls on the debug panel's view and tells the
 * caller whether to keep the event from the game. The view is fed whether or not the event is kept
 * back, so its pointer and key state stay current. Mouse positions are converted from window units
 * with y down to pixels with y up.
 */
#include "engine/debug/DebugPanelSdl.h"

#include <SDL.h>

#include <algorithm>

#include <glm/common.hpp>

#include "engine/debug/DebugPanelView.h"
#include "engine/input/SdlInput.h"

namespace engine {

namespace {

PanelKey PanelKeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_TAB:
            return PanelKey::Tab;
        case SDLK_LEFT:
            return PanelKey::LeftArrow;
        case SDLK_RIGHT:
            return PanelKey::RightArrow;
        case SDLK_UP:
            return PanelKey::UpArrow;
        case SDLK_DOWN:
            return PanelKey::DownArrow;
        case SDLK_HOME:
            return PanelKey::Home;
        case SDLK_END:
            return PanelKey::End;
        case SDLK_DELETE:
            return PanelKey::Delete;
        case SDLK_BACKSPACE:
            return PanelKey::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return PanelKey::Enter;
        case SDLK_ESCAPE:
            return PanelKey::Escape;
        default:
            // Count stands for a key the panel has no use for; SetKey ignores it.
            return PanelKey::Count;
    }
}

void FeedPointer(int x, int y, bool pressed, const SdlScreen& screen, DebugPanelView& view) {
    // Both sizes are raised to at least 1, so a window of size zero causes no division by zero.
    // With an 800x600 window of 1600x1200 pixels the scale is 2, and the point (100, 50) becomes
    // (200, 1100).
    const glm::vec2 pixels(std::max(screen.pixelSize.x, 1), std::max(screen.pixelSize.y, 1));
    const glm::vec2 scale = pixels / glm::max(glm::vec2(screen.windowSize), glm::vec2(1.f));
    view.SetPointer({static_cast<float>(x) * scale.x, pixels.y - static_cast<float>(y) * scale.y}, pressed,
                    pixels);
}

}  // namespace

bool FeedSdlPanelEvent(const SDL_Event& event, const SdlScreen& screen, DebugPanelView& view) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            FeedPointer(event.motion.x, event.motion.y, (event.motion.state & SDL_BUTTON_LMASK) != 0, screen,
                        view);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            FeedPointer(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN, screen, view);
            // Only presses are kept back: a press the game took keeps its moves and its release.
            return event.type == SDL_MOUSEBUTTONDOWN && view.WantsPointer();
        case SDL_TEXTINPUT:
            view.AddText(event.text.text);
            return view.WantsKeyboard();
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            view.SetKey(PanelKeyOf(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            // Releases are kept back like presses while a field is being typed into, even for keys
            // that PanelKeyOf does not map.
            return view.WantsKeyboard();
        default:
            return false;
    }
}

}  // namespace engine
