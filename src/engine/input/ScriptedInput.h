#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

namespace engine {

// One line of an input script.
struct ScriptedInputEvent {
    enum class Kind { Down, Move, Up, Cancel, Key };

    double time = 0.0;        ///< Seconds of clock after the script began to play. [Limit: >= 0]
    Kind kind = Kind::Down;   ///< What happens.
    int fingerId = 0;         ///< Finger events: which finger. [Limit: 0 .. InputService::kMaxTouches - 1]
    glm::vec2 position{0.f};  ///< Down, Move, Up: pixels from the bottom left, y up.
    KeyCode key = KeyCode::None;  ///< Key: the key released.
};

// A timed list of touches and key releases, played into the world's InputService: the input of a
// headless run (`nightfarm --input FILE`) or of a test. The same script on the same seed is the same run.
struct InputScript {
    static constexpr int kMaxScreenSide = 8192;  ///< Pixels; the largest screen a script may name.

    std::optional<glm::vec2> screenSize;     ///< Pixels of the screen the positions are on; none: the run's.
    std::vector<ScriptedInputEvent> events;  ///< In time order.
};

// A script that cannot be read; `what()` is one line: "where:line: problem".
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text form, one event per line; blank lines and anything after '#' are ignored:
//
//     screen 1080 1920        # optional, before any event: the screen the positions are pixels of
//     0.5  down   0 540 600   # at 0.5 s finger 0 goes down at (540, 600), pixels from the bottom left
//     0.6  move   0 700 600   # it moves
//     2    up     0 700 600   # it lifts
//     2.1  cancel 1           # the system takes finger 1 away
//     3    key    Q           # the Q key is released (KeyName: A .. Z, Alpha0 .. Alpha9, Space ...)
//
// Times are seconds of clock from when the script starts playing and never go back. Finger ids are
// 0 .. 9; a finger is down (once) before it moves, lifts or is cancelled. The text is text: a NUL byte
// refuses it. `where` names the source in error messages (the file name). Both throw InputScriptError.
InputScript ParseInputScript(std::string_view text, const std::string& where = "input");
InputScript LoadInputScript(const std::filesystem::path& file);  // a folder or an unreadable file is refused

// Feeds a playing script's events into the InputService when their time comes, before the frame's
// touches are built, so an event at time t is seen in the first frame whose clock reaches t. Runs on
// the unscaled clock: a paused game still gets its touches. A script written for another screen than
// the run's `Screen` has its positions scaled to it, each axis on its own: a spot keeps its place
// relative to the screen's edges.
class ScriptedInput final : public FrameSystem {
public:
    explicit ScriptedInput(World& world);
    ~ScriptedInput() override;

    void Play(InputScript script);  // replaces any script playing; its time 0 is now
    bool IsFinished() const { return _next >= _script.events.size(); }

    void Step(FramePhase phase) override;

private:
    void Feed(const ScriptedInputEvent& event);
    glm::vec2 OnScreen(glm::vec2 position) const;  // from the script's screen to the run's

    World& _world;
    InputScript _script;
    std::size_t _next = 0;
    double _startTime = 0.0;
};

}  // namespace engine
