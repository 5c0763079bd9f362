/*
 * Reads an input script and plays it into a world's InputService. ParseInputScript splits the text
 * into lines, checks each through a LineReader and throws InputScriptError at the first problem,
 * so a returned script has passed every check. Play stores the script and takes the current clock
 * as its time 0; from then on each FrameBegin step feeds the events that have come due. Playback
 * relies on what parsing enforced: times that never go back, finger ids in range and a screen size
 * above zero.
 */
#include "engine/input/ScriptedInput.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

// ---- Reading the text --------------------------------------------------------------

std::vector<std::string_view> Words(std::string_view line) {
    if (const auto comment = line.find('#'); comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    // The words are views into the caller's line, so they are good only until that line is
    // changed.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        // Carriage returns count as blanks, because lines are split at the newline alone and a
        // file with CRLF endings leaves one on each line.
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it; the search then gives npos, which the minimum turns
        // into the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// A word of the file as a message shows it: in quotes, with any byte that is not printable text
// written as \xNN, so that a stray control byte cannot garble the terminal the message lands on.
std::string Quoted(std::string_view word) {
    std::string quoted = "\"";
    for (const char c : word) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters. As unsigned they go through unchanged, which keeps UTF-8 text readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            // Room for the backslash, the x, two hex digits and the closing NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Turns the words of one line into values, and any problem into an exception that begins with the
// place and line number. It keeps a reference to the place's name, so it must not outlive that
// string.
class LineReader {
public:
    LineReader(const std::string& where, int line) : _where(where), _line(line) {}

    // Being noreturn, it lets callers go on as if the check had passed, and lets KindOf end
    // without a return value.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw InputScriptError(_where + ":" + std::to_string(_line) + ": " + problem);
    }

    double Number(std::string_view word, const char* what) const {
        double value = 0.0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // Parsing stops at the first character that does not fit, so "1.5x" gives 1.5 with the end
        // short of the word and is refused. The words "inf" and "nan" do parse, which is why
        // finiteness is checked too.
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
            Fail(std::string(what) + " " + Quoted(word) + " is not a number");
        }
        return value;
    }

    // Positions and sizes are floats: a number past their range would play as an infinite one.
    float Coordinate(std::string_view word, const char* what) const {
        const double value = Number(word, what);
        // Checked while still a double: 1e39 is a fine double but lies beyond the largest float,
        // about 3.4e38.
        if (std::abs(value) > std::numeric_limits<float>::max()) {
            Fail(std::string(what) + " " + Quoted(word) + " is out of range");
        }
        return static_cast<float>(value);
    }

    int Finger(std::string_view word) const {
        int value = -1;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word must be a whole number: "3" passes, while "3.0", "-1" and "10" fail.
        // Later code indexes arrays and bitsets with the result unchecked.
        if (error != std::errc() || end != word.data() + word.size() || value < 0 ||
            value >= InputService::kMaxTouches) {
            Fail("finger " + Quoted(word) + " is not a finger id from 0 to " +
                 std::to_string(InputService::kMaxTouches - 1));
        }
        return value;
    }

    void Expect(const std::vector<std::string_view>& words, std::size_t count, const char* form) const {
        // The count includes the leading words and has to match exactly, so a stray extra word is
        // an error. Comments are already cut off by then.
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
    reader.Fail("unknown event " + Quoted(word) + " (down, move, up, cancel or key)");
}

ScriptedInputEvent ReadEvent(const std::vector<std::string_view>& words, const LineReader& reader) {
    using Kind = ScriptedInputEvent::Kind;
    // Guards the reads of the first two words below; each kind then checks its own full count
    // before reading further.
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
                reader.Fail("unknown key " + Quoted(words[2]));
            }
            event.key = *key;
            break;
        }
        case Kind::Cancel:
            reader.Expect(words, 3, "TIME cancel FINGER");
            event.fingerId = reader.Finger(words[2]);
            break;
        // Down, move and up share one form. A lift needs its position as well, since the service
        // moves the touch there as it ends.
        default:
            reader.Expect(words, 5, "TIME down|move|up FINGER X Y");
            event.fingerId = reader.Finger(words[2]);
            event.position = {reader.Coordinate(words[3], "x"), reader.Coordinate(words[4], "y")};
            break;
    }
    return event;
}

glm::vec2 ReadScreen(const std::vector<std::string_view>& words, const LineReader& reader) {
    reader.Expect(words, 3, "screen WIDTH HEIGHT");
    const glm::vec2 size(reader.Coordinate(words[1], "width"), reader.Coordinate(words[2], "height"));
    // OnScreen divides by this size, so a zero must not get through.
    if (size.x <= 0.f || size.y <= 0.f) {
        reader.Fail("the screen size must be greater than 0 both ways");
    }
    // A run without a window draws its pictures at this size.
    if (size.x > InputScript::kMaxScreenSide || size.y > InputScript::kMaxScreenSide) {
        reader.Fail("the screen size must be at most " + std::to_string(InputScript::kMaxScreenSide) +
                    " both ways");
    }
    return size;
}

// Which fingers the script has down so far, and since which line: a finger goes down once before it
// moves, lifts or is cancelled, so a slip in a hand-written file is named instead of played as noise.
class FingersDown {
public:
    void Apply(const ScriptedInputEvent& event, int line, const LineReader& reader) {
        using Kind = ScriptedInputEvent::Kind;
        // A key event's finger id is just the default 0, and must not be taken for finger 0.
        if (event.kind == Kind::Key) {
            return;
        }
        // A reference, so the assignments below change the stored entry.
        int& since = _downSince[static_cast<std::size_t>(event.fingerId)];
        const std::string finger = "finger " + std::to_string(event.fingerId);
        if (event.kind == Kind::Down) {
            if (since != 0) {
                reader.Fail(finger + " is already down (since line " + std::to_string(since) + ")");
            }
            since = line;
            return;
        }
        if (since == 0) {
            reader.Fail(finger + " is not down");
        }
        // A move leaves the finger down; a lift or a cancel frees it for a new press. Nothing
        // checks the fingers at the end, so a script may stop with some still down.
        if (event.kind != Kind::Move) {
            since = 0;
        }
    }

private:
    std::array<int, InputService::kMaxTouches> _downSince{};  // 0: not down
};

}  // namespace

InputScript ParseInputScript(std::string_view text, const std::string& where) {
    InputScript script;
    FingersDown fingers;
    int screenLine = 0;  // 0: no screen line yet
    std::istringstream lines{std::string(text)};
    std::string line;
    // The number goes up for blank and comment lines too, so messages match what an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const LineReader reader(where, number);
        // Columns in the message count from 1, while find counts from 0.
        if (const auto nul = line.find('\0'); nul != std::string::npos) {
            reader.Fail("a NUL byte at column " + std::to_string(nul + 1) + ": an input file is text");
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        if (words[0] == "screen") {
            // Checking for events first means that a screen line after an event is refused even
            // when it is the first one.
            if (!script.events.empty()) {
                reader.Fail("the screen size comes before the first event");
            }
            if (screenLine > 0) {
                reader.Fail("the screen size is given once (line " + std::to_string(screenLine) +
                            " gave it)");
            }
            script.screenSize = ReadScreen(words, reader);
            screenLine = number;
            continue;
        }
        ScriptedInputEvent event = ReadEvent(words, reader);
        // Equal times are allowed, as several events often fall in one frame. Step stops at the
        // first event not yet due, so an earlier time further down would be played late.
        if (!script.events.empty() && event.time < script.events.back().time) {
            reader.Fail("time " + std::string(words[0]) + " is earlier than the line before");
        }
        // The press rules follow file order, so this runs once for each event, before the event is
        // stored.
        fingers.Apply(event, number, reader);
        script.events.push_back(event);
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& file) {
    // The overload with an error code does not throw; a missing file counts as no folder here and
    // is reported by the open below.
    if (std::error_code error; std::filesystem::is_directory(file, error)) {
        throw InputScriptError(file.string() + ": is a folder, not an input file");
    }
    // Binary mode hands over the bytes as they are on every platform; Words deals with the
    // carriage returns.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw InputScriptError(file.string() + ": cannot be read: " + std::strerror(errno));
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets a failure flag on the text stream, not on this one, so it goes on to
    // parse as a script with no events.
    if (in.bad()) {
        throw InputScriptError(file.string() + ": cannot be read: " + std::strerror(errno));
    }
    return ParseInputScript(text.str(), file.string());
}

// ---- Playing -----------------------------------------------------------------------

ScriptedInput::ScriptedInput(World& world) : _world(world) {
    _world.Service<InputService>();  // exists before the first event is fed
    // This order runs ahead of the service's own step, so an event due now is part of the touches
    // built in this very frame.
    _world.AddSystem(*this, FramePhase::FrameBegin, InputService::kFeedOrder);
}

ScriptedInput::~ScriptedInput() {
    _world.RemoveSystem(*this);
}

// Replaces any script still playing and starts from its first event. Fingers the old script left
// down are not lifted.
void ScriptedInput::Play(InputScript script) {
    _script = std::move(script);
    _next = 0;
    _startTime = _world.Clock().realTime;
}

void ScriptedInput::Step(FramePhase phase) {
    if (phase != FramePhase::FrameBegin) {
        return;
    }
    const double now = _world.Clock().realTime - _startTime;
    // Feeds everything due, in file order, so a long frame catches up at once: with now at 0.5,
    // events at 0.1, 0.3 and 0.5 all go in. The slack also admits an event just past now, so a
    // tiny rounding difference in the clock need not cost it a frame.
    while (!IsFinished() && _script.events[_next].time <= now + kClockSlack) {
        Feed(_script.events[_next++]);
    }
}

glm::vec2 ScriptedInput::OnScreen(glm::vec2 position) const {
    // Without a screen line, positions are taken as pixels of whatever screen is running.
    if (!_script.screenSize) {
        return position;
    }
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // On the script's own screen a position is played as written: scaling by 1 can round.
    if (screen == *_script.screenSize) {
        return position;
    }
    // Each axis scales by itself: from a script screen of 1000 x 500 to a running one of 2000 x
    // 1500, (100, 50) becomes (200, 150).
    return position * screen / *_script.screenSize;
}

void ScriptedInput::Feed(const ScriptedInputEvent& event) {
    // Events enter through the same calls as those of any other source, so a feed listener hears
    // them as well. Positions are scaled at this moment, so a change of screen size during play
    // affects just the events still to come.
    InputService& input = _world.Service<InputService>();
    using Kind = ScriptedInputEvent::Kind;
    switch (event.kind) {
        case Kind::Down:
            input.FingerDown(event.fingerId, OnScreen(event.position));
            break;
        case Kind::Move:
            input.FingerMove(event.fingerId, OnScreen(event.position));
            break;
        case Kind::Up:
            input.FingerUp(event.fingerId, OnScreen(event.position));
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
