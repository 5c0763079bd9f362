#pragma once

#include <glm/vec2.hpp>

#include "engine/platform/Screen.h"

namespace engine::testing {

// Gives the `Screen` a size for as long as it lives, then puts back the size it found, so that a test
// that changes the screen leaves the next one the screen it expects.
class ScopedScreen {
public:
    explicit ScopedScreen(glm::ivec2 size) { Set(size); }
    ~ScopedScreen() { Screen::SetSize(_previous.x, _previous.y); }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

    void Set(glm::ivec2 size) { Screen::SetSize(size.x, size.y); }

private:
    glm::ivec2 _previous{Screen::Width(), Screen::Height()};
};

}  // namespace engine::testing
