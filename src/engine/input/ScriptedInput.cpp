#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/input/InputService.h"

namespace engine {

namespace {

// ---- Reading the text --------------------------------------------------------------

std::vector<std::string_view> Words(std::string_view line) {
    if (const auto comment = line.find('#'); comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

class LineReader {
public:
    LineReader(const std::string& where, int line) : _where(where), _line(line) {}

    [[noreturn]] void Fail(const std::string& problem) const {
        throw InputScriptError(_where + ":" + std::to_string(_line) + ": " + problem);
    }

    double Number(std::string_view word, const char* what) const {
        double value = 0.0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
            Fail(std::string(what) + " \"" + std::string(word) + "\" is not a number");
        }
        return value;
    }

    int Finger(std::string_view word) const {
        int value = -1;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || value < 0 ||
            value >= InputService::kMaxTouches) {
            Fail("finger \"" + std::string(word) + "\" is not a finger id from 0 to " +
                 std::to_string(InputService::kMaxTouches - 1));
        }
        return value;
    }

    void Expect(const std::vector<std::string_view>& words, std::size_t count, const char* form) const {
        if (words.size() != count) {
            Fail(std::string("expected \"") + form + "\"");
        }
    }

private:
    const std::string& _where;
    int _line;
};

ScriptedInputEvent::Kind KindOf(std::string_view word, const LineReader& reader) {
    using Kind = ScriptedInputEvent::Kind;
    if (word == "down")
        return Kind::Down;
    if (word == "move")
        return Kind::Move;
    if (word == "up")
        return Kind::Up;
    if (word == "cancel")
        return Kind::Cancel;
    if (word == "key")
        return Kind::Key;
    reader.Fail("unknown event \"" + std::string(word) + "\" (down, move, up, cancel or key)");
}

ScriptedInputEvent ReadEvent(const std::vector<std::string_view>& words, const LineReader& reader) {
    using Kind = ScriptedInputEvent::Kind;
    if (words.size() < 2) {
        reader.Fail("expected \"TIME EVENT ...\"");
    }
    ScriptedInputEvent event;
    event.time = reader.Number(words[0], "time");
    if (event.time < 0.0) {
        reader.Fail("time " + std::string(words[0]) + " is before the start");
    }
    event.kind = KindOf(words[1], reader);
    switch (event.kind) {
        case Kind::Key: {
            reader.Expect(words, 3, "TIME key NAME");
            const auto key = KeyFromName(words[2]);
            if (!key) {
                reader.Fail("unknown key \"" + std::string(words[2]) + "\"");
            }
            event.key = *key;
            break;
        }
        case Kind::Cancel:
            reader.Expect(words, 3, "TIME cancel FINGER");
            event.fingerId = reader.Finger(words[2]);
            break;
        default:
            reader.Expect(words, 5, "TIME down|move|up FINGER X Y");
            event.fingerId = reader.Finger(words[2]);
            event.position = {static_cast<float>(reader.Number(words[3], "x")),
                              static_cast<float>(reader.Number(words[4], "y"))};
            break;
    }
    return event;
}

glm::vec2 ReadScreen(const std::vector<std::string_view>& words, const LineReader& reader) {
    reader.Expect(words, 3, "screen WIDTH HEIGHT");
    const glm::vec2 size(static_cast<float>(reader.Number(words[1], "width")),
                         static_cast<float>(reader.Number(words[2], "height")));
    if (size.x <= 0.f || size.y <= 0.f) {
        reader.Fail("the screen size must be greater than 0 both ways");
    }
    return size;
}

}  // namespace

InputScript ParseInputScript(std::string_view text, const std::string& where) {
    InputScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string_view> words = Words(line);
        const LineReader reader(where, number);
        if (words.empty()) {
            continue;
        }
        if (words[0] == "screen") {
            if (!script.events.empty()) {
                reader.Fail("the screen size comes before the first event");
            }
            script.screenSize = ReadScreen(words, reader);
            continue;
        }
        ScriptedInputEvent event = ReadEvent(words, reader);
        if (!script.events.empty() && event.time < script.events.back().time) {
            reader.Fail("time " + std::string(words[0]) + " is earlier than the line before");
        }
        script.events.push_back(event);
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw InputScriptError(file.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseInputScript(text.str(), file.string());
}

// ---- Playing -----------------------------------------------------------------------

ScriptedInput::ScriptedInput(World& world) : _world(world) {
    _world.Service<InputService>();  // exists before the first event is fed
    _world.AddSystem(*this, FramePhase::FrameBegin, InputService::kFeedOrder);
}

ScriptedInput::~ScriptedInput() {
    _world.RemoveSystem(*this);
}

void ScriptedInput::Play(InputScript script) {
    _script = std::move(script);
    _next = 0;
    _startTime = _world.Clock().realTime;
    _world.Service<InputService>().SetScreenSize(_script.screenSize);
}

void ScriptedInput::Step(FramePhase phase) {
    if (phase != FramePhase::FrameBegin) {
        return;
    }
    const double now = _world.Clock().realTime - _startTime;
    while (!IsFinished() && _script.events[_next].time <= now + kClockSlack) {
        Feed(_script.events[_next++]);
    }
}

void ScriptedInput::Feed(const ScriptedInputEvent& event) {
    InputService& input = _world.Service<InputService>();
    using Kind = ScriptedInputEvent::Kind;
    switch (event.kind) {
        case Kind::Down:
            input.FingerDown(event.fingerId, event.position);
            break;
        case Kind::Move:
            input.FingerMove(event.fingerId, event.position);
            break;
        case Kind::Up:
            input.FingerUp(event.fingerId, event.position);
            break;
        case Kind::Cancel:
            input.FingerCancel(event.fingerId);
            break;
        case Kind::Key:
            input.KeyUp(event.key);
            break;
    }
}

}  // namespace engine
