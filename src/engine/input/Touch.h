#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Where a finger is in its life during one frame.
enum class TouchPhase {
    Began,       // went down this frame
    Moved,       // down, and moved since the last frame
    Stationary,  // down, and did not move
    Ended,       // lifted this frame; gone the next
    Canceled,    // taken away by the system (a call, the app leaving the screen); gone the next
};

// One finger on the screen as it stands this frame.
struct Touch {
    int fingerId = 0;  ///< Stable while the finger is down; the lowest free id when it goes down.
    TouchPhase phase = TouchPhase::Began;  ///< See TouchPhase.
    glm::vec2 position{0.f};               ///< Pixels, origin at the bottom left of the screen, y up.
    glm::vec2 deltaPosition{0.f};          ///< Pixels moved since the last frame; 0 when it began.
};

}  // namespace engine
