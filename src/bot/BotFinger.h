#pragma once

#include <glm/vec2.hpp>

namespace engine {
class InputService;
}

// The bot's one finger on the screen, fed into the same input service a window's mouse or a phone's
// touch screen feeds: a steering drag held from a fixed spot, or a tap on a point. It changes at most
// one thing a frame, as a finger does, so every tap is seen going down and then lifting.
class BotFinger {
public:
    static constexpr int kFinger = 0;  // the game steers and taps with the first finger only

    // ---- Asking (any number of times a frame; the last ask wins) -------------------------
    void Steer(glm::vec2 direction);  // screen direction, x right, y up; any length above zero
    void Tap(glm::vec2 at);           // pixels of the screen, from the bottom left
    void Lift();

    // ---- Feeding (once a frame, before the frame's touches are built) -------------------
    void Feed(engine::InputService& input, glm::vec2 screen);
    bool IsDown() const { return _state != State::Up; }
    bool TapPending() const { return _tap; }

private:
    enum class State { Up, Steering, Tapping };

    void FeedSteer(engine::InputService& input, glm::vec2 screen);
    void FeedTap(engine::InputService& input);

    State _state = State::Up;
    glm::vec2 _direction{0.f};
    glm::vec2 _tapAt{0.f};
    glm::vec2 _origin{0.f};
    glm::vec2 _lastFed{0.f};
    bool _tap = false;       // a tap is asked and not yet gone down
    bool _wantDown = false;  // steering is asked
};
