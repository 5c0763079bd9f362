#include "bot/BotFinger.h"

#include <glm/geometric.hpp>

#include "engine/input/InputService.h"

namespace {

// Where a steering drag starts, as a share of the screen: low in the middle, clear of the HUD's
// money counter at the top and of any screen's buttons, which are hidden while the game is played.
constexpr glm::vec2 kSteerOrigin{0.5f, 0.31f};
// How far the finger is dragged from its origin, as a share of the screen's width. The joystick
// only reads the direction; the length keeps the drag looking like a thumb's.
constexpr float kDragShare = 0.12f;

}  // namespace

void BotFinger::Steer(glm::vec2 direction) {
    if (glm::length(direction) <= 0.f) {
        Lift();
        return;
    }
    _direction = glm::normalize(direction);
    _wantDown = true;
    _tap = false;
}

void BotFinger::Tap(glm::vec2 at) {
    _tapAt = at;
    _tap = true;
    _wantDown = false;
}

void BotFinger::Lift() {
    _wantDown = false;
}

void BotFinger::Feed(engine::InputService& input, glm::vec2 screen) {
    if (_state == State::Tapping) {
        input.FingerUp(kFinger, _tapAt);
        _state = State::Up;
        return;
    }
    if (_tap) {
        FeedTap(input);
        return;
    }
    if (_wantDown) {
        FeedSteer(input, screen);
        return;
    }
    if (_state == State::Steering) {
        input.FingerUp(kFinger, _lastFed);
        _state = State::Up;
    }
}

// A tap lifts a steering finger first, then goes down on its point; the lift follows next frame.
void BotFinger::FeedTap(engine::InputService& input) {
    if (_state == State::Steering) {
        input.FingerUp(kFinger, _lastFed);
        _state = State::Up;
        return;
    }
    input.FingerDown(kFinger, _tapAt);
    _state = State::Tapping;
    _tap = false;
}

void BotFinger::FeedSteer(engine::InputService& input, glm::vec2 screen) {
    if (_state == State::Up) {
        _origin = screen * kSteerOrigin;
        _lastFed = _origin;
        input.FingerDown(kFinger, _origin);
        _state = State::Steering;
        return;
    }
    const glm::vec2 to = _origin + _direction * (kDragShare * screen.x);
    if (glm::distance(to, _lastFed) > 0.5f) {
        input.FingerMove(kFinger, to);
        _lastFed = to;
    }
}
