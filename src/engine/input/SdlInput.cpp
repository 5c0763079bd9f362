/*
 * Turns SDL finger, left mouse button and key release events into calls on an InputService.
 * FeedSdlEvent sorts events by type, drops the copies SDL makes between mouse and touch, and hands
 * the rest to small helpers. Positions become drawable pixels with y up first, from window units
 * for the mouse and from fractions for fingers. No state is kept here between events: the
 * InputService holds the link from a device finger to its finger id.
 */
#include "engine/input/SdlInput.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>

#include "engine/input/InputService.h"

namespace engine {

namespace {

// The mouse claims a finger id like any device finger; SDL's touch ids are never this one.
constexpr std::int64_t kMouseFinger = INT64_MIN;

// Pixels per window unit on each axis: a 400 x 300 window with an 800 x 600 drawable gives (2, 2).
// Sizes are raised to at least 1, so a zero window size never becomes a divisor.
glm::vec2 PixelScale(const SdlScreen& screen) {
    const glm::vec2 window = glm::max(glm::vec2(screen.windowSize), glm::vec2(1.f));
    return glm::vec2(std::max(screen.pixelSize.x, 1), std::max(screen.pixelSize.y, 1)) / window;
}

// SDL's y grows downwards; the game's grows upwards from the bottom edge.
glm::vec2 FromWindow(int x, int y, const SdlScreen& screen) {
    const glm::vec2 scale = PixelScale(screen);
    const float height = static_cast<float>(std::max(screen.pixelSize.y, 1));
    // At that scale of 2, window point (100, 50) becomes (200, 600 - 100), which is (200, 500).
    return {static_cast<float>(x) * scale.x, height - static_cast<float>(y) * scale.y};
}

// Finger positions run from 0 to 1 from the top left, so the window size plays no part: (0.25,
// 0.25) on 800 x 600 pixels is (200, 450).
glm::vec2 FromFraction(float x, float y, const SdlScreen& screen) {
    const glm::vec2 size(std::max(screen.pixelSize.x, 1), std::max(screen.pixelSize.y, 1));
    return {x * size.x, (1.f - y) * size.y};
}

KeyCode KeyOf(SDL_Keycode sym) {
    // Letters and digits are mapped by offset, so SDLK_c becomes KeyCode::A + 2. KeyCode must keep
    // A to Z, and Alpha0 to Alpha9, consecutive and in order.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    }
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_F1:
            return KeyCode::F1;
        default:
            return KeyCode::None;
    }
}

void FeedFinger(const SDL_TouchFingerEvent& finger, const SdlScreen& screen, InputService& input) {
    const glm::vec2 position = FromFraction(finger.x, finger.y, screen);
    const std::int64_t device = static_cast<std::int64_t>(finger.fingerId);
    if (finger.type == SDL_FINGERDOWN) {
        input.FingerDown(input.ClaimFinger(device), position);
        return;
    }
    // Only a finger going down claims an id; a move or a lift looks up the one claimed before.
    const int id = input.FindFinger(device);
    if (finger.type == SDL_FINGERMOTION) {
        input.FingerMove(id, position);
    } else {
        input.FingerUp(id, position);
        input.ReleaseFinger(device);
    }
}

void FeedMouseButton(const SDL_MouseButtonEvent& button, const SdlScreen& screen, InputService& input) {
    const glm::vec2 position = FromWindow(button.x, button.y, screen);
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        input.FingerDown(input.ClaimFinger(kMouseFinger), position);
    } else {
        input.FingerUp(input.FindFinger(kMouseFinger), position);
        // Released after the lift has been passed on, since the lift still needs the id found
        // under this claim.
        input.ReleaseFinger(kMouseFinger);
    }
}

}  // namespace

bool FeedSdlEvent(const SDL_Event& event, const SdlScreen& screen, InputService& input) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // SDL also reports the mouse as a touch device; the mouse events below cover it.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                return false;
            }
            FeedFinger(event.tfinger, screen, input);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the finger events above cover them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            FeedMouseButton(event.button, screen, input);
            return true;
        case SDL_MOUSEMOTION:
            // The state is a mask of the buttons held, so a mouse that hovers with the left button
            // up moves no finger.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) {
                return false;
            }
            input.FingerMove(input.FindFinger(kMouseFinger),
                             FromWindow(event.motion.x, event.motion.y, screen));
            return true;
        case SDL_KEYUP:
            input.KeyUp(KeyOf(event.key.keysym.sym));
            // A key without a mapping counts as not handled.
            return KeyOf(event.key.keysym.sym) != KeyCode::None;
        default:
            return false;
    }
}

}  // namespace engine
