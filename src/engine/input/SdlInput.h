#pragma once

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {

class InputService;

// The size of the window the events come from: SDL reports mouse positions in window units and touch
// positions as fractions, the game wants pixels of the drawable surface.
struct SdlScreen {
    glm::ivec2 windowSize{1, 1};  ///< SDL_GetWindowSize. [Limit: > 0 each]
    glm::ivec2 pixelSize{1, 1};   ///< SDL_GL_GetDrawableSize. [Limit: > 0 each]
};

// Contract: call once for every polled SDL_Event, before the world's frame; it feeds touches (finger
// events, and the left mouse button as a finger, which is finger 0 while no real finger is down) and
// key releases into `input`, and returns whether the event was one of those.
bool FeedSdlEvent(const SDL_Event& event, const SdlScreen& screen, InputService& input);

}  // namespace engine
