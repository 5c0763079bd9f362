/*
 * Turns the events fed to an input service into lines of an input script. The service calls
 * InputFed as events arrive, which just queues them; FrameInputTaken, called as a frame is built,
 * writes the queue out under that frame's time. Events pass through Keeps in feed order, because
 * it tracks which fingers are down. The world has to outlive the recorder, whose destructor still
 * reaches into it.
 */
#include "engine/input/InputRecorder.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/input/KeyCode.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

// The shortest text that reads back as exactly `value`: a replay must see the very same numbers.
std::string ExactDouble(double value) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer suffices and the error code is not read.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// Scripts read coordinates as doubles and narrow them to floats. The shortest float text is almost
// always read back exactly that way; where the double in between would round to a neighbour, the
// float's exact value is written instead.
std::string ExactFloat(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double read = 0.0;
    std::from_chars(text, written.ptr, read);
    if (static_cast<float>(read) == value) {
        return std::string(text, written.ptr);
    }
    return ExactDouble(static_cast<double>(value));
}

const char* WordOf(FedInput::Kind kind) {
    switch (kind) {
        case FedInput::Kind::Down:
            return "down";
        case FedInput::Kind::Move:
            return "move";
        case FedInput::Kind::Up:
            return "up";
        case FedInput::Kind::Cancel:
            return "cancel";
        case FedInput::Kind::Key:
            return "key";
    }
    return "";
}

}  // namespace

InputRecorder::InputRecorder(World& world, std::ostream& out)
    : _world(world),
      _out(out),
      _screen(Screen::Width(), Screen::Height()),
      _startTime(world.Clock().realTime) {
    _pending.reserve(16);
    _out << "screen " << _screen.x << ' ' << _screen.y << '\n';
    _world.Service<InputService>().SetFeedListener(this);
}

InputRecorder::~InputRecorder() {
    // The service holds a bare pointer to this object, so it is cleared before the object goes.
    _world.Service<InputService>().SetFeedListener(nullptr);
}

void InputRecorder::InputFed(const FedInput& input) {
    _pending.push_back(input);
}

void InputRecorder::FrameInputTaken() {
    // One time serves the whole batch: with a start at 2.0 and the clock at 2.5, each pending
    // event is written at 0.5.
    const double time = _world.Clock().realTime - _startTime;
    for (const FedInput& input : _pending) {
        if (Keeps(input)) {
            Write(time, input);
        }
    }
    _pending.clear();
}

bool InputRecorder::Keeps(const FedInput& input) {
    using Kind = FedInput::Kind;
    if (input.kind == Kind::Key) {
        return true;
    }
    const auto finger = static_cast<std::size_t>(input.fingerId);
    // The set starts empty, so a finger already held when recording began is left out until a Down
    // is fed for it. For one finger, the sequence down, down, up, move keeps the first down and
    // the up.
    const bool down = _down.test(finger);
    if (input.kind == Kind::Down) {
        _down.set(finger);
        return !down;
    }
    if (input.kind != Kind::Move) {
        _down.reset(finger);
    }
    return down;
}

void InputRecorder::Write(double time, const FedInput& input) {
    using Kind = FedInput::Kind;
    _out << ExactDouble(time) << ' ' << WordOf(input.kind) << ' ';
    if (input.kind == Kind::Key) {
        _out << KeyName(input.key) << '\n';
        return;
    }
    _out << input.fingerId;
    if (input.kind != Kind::Cancel) {
        const glm::vec2 position = OnRecordedScreen(input.position);
        _out << ' ' << ExactFloat(position.x) << ' ' << ExactFloat(position.y);
    }
    _out << '\n';
}

glm::vec2 InputRecorder::OnRecordedScreen(glm::vec2 position) const {
    const glm::ivec2 now(Screen::Width(), Screen::Height());
    if (now == _screen) {
        return position;
    }
    // Recorded at 1000 x 500 and now at 2000 x 1000, a position of (200, 100) is written as (100,
    // 50).
    return position * glm::vec2(_screen) / glm::vec2(now);
}

}  // namespace engine
