#pragma once

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// This frame's touches and key releases of the running world, through static calls as game code
// expects. Each call reads `World::Current()`'s InputService; with no world running there are no
// touches and no keys.
class Input {
public:
    static int TouchCount();
    static Touch GetTouch(int index);  // [0, TouchCount()), ordered by finger id; throws std::out_of_range
    static bool GetKeyUp(KeyCode key);
    static glm::vec2 PointerPosition();  // pixels, where the last finger event happened
    static glm::vec2 ScreenSize();       // pixels of the `Screen` the touches are on
};

}  // namespace engine
