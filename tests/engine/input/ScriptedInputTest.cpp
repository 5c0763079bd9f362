/*
 * Checks input scripts, the text form of touches and key releases, from two sides. The first tests
 * call the parser alone and compare its events, or the exact text of the InputScriptError it
 * throws. The rest play scripts in a TestWorld: PlayInput hands the text over, Step moves the
 * clock on, and the due events are read back from the InputService, so a test has to step before
 * it looks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/testing/ScopedScreen.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

using namespace std::string_view_literals;

TEST(ScriptedInputTest, ReadsEveryKindOfLine) {
    const InputScript script = ParseInputScript(
        "# a drag and a key\n"
        "screen 800 600\n"
        "\n"
        "0    down   0 10 20   # finger down\n"
        "0.5  move   0 15.5 20\n"
        "1    up     0 15.5 20\n"
        "1    down   9 1 1\n"
        "1    cancel 9\n"
        "2\tkey Q\n");
    EXPECT_EQ(script.screenSize, glm::vec2(800, 600));
    // The comment, screen and blank lines yield no event, so nine lines give six events and index
    // 1 is the move at 0.5. Three events share time 1, which is allowed: times may repeat but not
    // fall.
    ASSERT_EQ(script.events.size(), 6u);
    EXPECT_EQ(script.events[1].kind, ScriptedInputEvent::Kind::Move);
    EXPECT_EQ(script.events[1].time, 0.5);
    EXPECT_EQ(script.events[1].position, glm::vec2(15.5f, 20));
    EXPECT_EQ(script.events[4].kind, ScriptedInputEvent::Kind::Cancel);
    EXPECT_EQ(script.events[4].fingerId, 9);
    EXPECT_EQ(script.events[5].key, KeyCode::Q);
}

TEST(ScriptedInputTest, ABadLineIsNamedByFileAndLine) {
    struct BadCase {
        // A string_view because one case holds a NUL: as a plain C string the text would end
        // there.
        std::string_view text;
        const char* message;
    };
    const BadCase cases[] = {
        {"0 down 0 1 2\nsoon down 0 1 2", "touches.txt:2: time \"soon\" is not a number"},
        {"-1 down 0 1 2", "touches.txt:1: time -1 is before the start"},
        {"1 down 0 1 2\n0.5 up 0 1 2", "touches.txt:2: time 0.5 is earlier than the line before"},
        {"0 tap 0 1 2", "touches.txt:1: unknown event \"tap\" (down, move, up, cancel or key)"},
        {"0 down 10 1 2", "touches.txt:1: finger \"10\" is not a finger id from 0 to 9"},
        {"0 down 0 1", "touches.txt:1: expected \"TIME down|move|up FINGER X Y\""},
        {"0 move 0 1 nan", "touches.txt:1: y \"nan\" is not a number"},
        {"0 down 0 -4e38 2", "touches.txt:1: x \"-4e38\" is out of range"},
        {"screen 540 1e39", "touches.txt:1: height \"1e39\" is out of range"},
        {"0 key q", "touches.txt:1: unknown key \"q\""},
        {"0 key", "touches.txt:1: expected \"TIME key NAME\""},
        {"0 cancel", "touches.txt:1: expected \"TIME cancel FINGER\""},
        {"0", "touches.txt:1: expected \"TIME EVENT ...\""},
        {"screen 0 600", "touches.txt:1: the screen size must be greater than 0 both ways"},
        {"screen 1080 9000", "touches.txt:1: the screen size must be at most 8192 both ways"},
        {"0 key Q\nscreen 800 600", "touches.txt:2: the screen size comes before the first event"},
        {"screen 1080 1920\n\nscreen 540 960",
         "touches.txt:3: the screen size is given once (line 1 gave it)"},
        {"0 down 0 1 2\n0 key Q\n1 down 0 1 2", "touches.txt:3: finger 0 is already down (since line 1)"},
        {"0 move 3 1 2", "touches.txt:1: finger 3 is not down"},
        {"0 down 0 1 2\n1 up 0 1 2\n2 up 0 1 2", "touches.txt:3: finger 0 is not down"},
        {"0 down 0 1 2\n1 cancel 0\n2 move 0 1 2", "touches.txt:3: finger 0 is not down"},
        {"0 cancel 1", "touches.txt:1: finger 1 is not down"},
        {"0 down 0 1 2\n0 dr\0ag 0 1 2"sv, "touches.txt:2: a NUL byte at column 5: an input file is text"},
        {"0 t\x1b[2Jap", "touches.txt:1: unknown event \"t\\x1b[2Jap\" (down, move, up, cancel or key)"},
    };
    for (const BadCase& c : cases) {
        try {
            ParseInputScript(c.text, "touches.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputScriptError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(ScriptedInputTest, AFileThatCannotBeReadIsNamed) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::filesystem::path missing = temp / "nightfarm-no-such-input.txt";
    // Nothing exists at the first path, so the system's own error text follows the name. The
    // second path does exist, but as a folder, and gets a message of its own.
    const std::string cases[][2] = {
        {missing.string(), missing.string() + ": cannot be read: No such file or directory"},
        {temp.string(), temp.string() + ": is a folder, not an input file"},
    };
    for (const auto& [file, message] : cases) {
        try {
            LoadInputScript(file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const InputScriptError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(ScriptedInputTest, AnEventIsSeenInTheFirstFrameWhoseClockReachesIt) {
    testing::TestWorld test;  // 50 fps: frames end at 0.02, 0.04, 0.06 ...
    test.PlayInput("0.05 down 0 1 1\n0.06 key Space");
    InputService& input = test.GetWorld().Service<InputService>();
    // Two frames end at 0.04, before the touch at 0.05. The third ends at 0.06 and takes in the
    // touch and also the key, since an event due exactly at the frame's end counts as reached.
    test.Step(2);
    EXPECT_EQ(input.TouchCount(), 0);
    test.Step();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(test.GetWorld().Service<ScriptedInput>().IsFinished());
}

// The run's screen is the one the touches are on: a script written for another one is scaled to it,
// each axis on its own, and one that names none is taken as written.
TEST(ScriptedInputTest, PositionsAreScaledFromTheScriptsScreenToTheRuns) {
    const testing::ScopedScreen screen({540, 720});
    // In the first case x is 540 * 540 / 1080 = 270 and y is 960 * 720 / 1920 = 360. In the second
    // the screens match, and y 960 stays although it lies beyond the height of 720: positions are
    // not clamped.
    const struct {
        const char* script;
        glm::vec2 seen;
    } cases[] = {
        {"screen 1080 1920\n0 down 0 540 960", {270.f, 360.f}},
        {"screen 540 720\n0 down 0 540 960", {540.f, 960.f}},
        {"0 down 0 100 200", {100.f, 200.f}},
    };
    for (const auto& c : cases) {
        testing::TestWorld test;
        test.PlayInput(c.script);
        test.Step();
        const InputService& input = test.GetWorld().Service<InputService>();
        ASSERT_EQ(input.TouchCount(), 1) << c.script;
        EXPECT_EQ(input.GetTouch(0).position, c.seen) << c.script;
    }
    EXPECT_FALSE(ParseInputScript("0 down 0 1 1").screenSize.has_value());
}

TEST(ScriptedInputTest, ItPlaysOnThePausedClockToo) {
    testing::TestWorld test;
    // A time scale of 0 stops scaled time, yet ten frames of 0.02 s must still bring the event due
    // at 0.1.
    Time::SetTimeScale(0.f);
    test.PlayInput("0.1 down 0 1 1");
    test.StepSeconds(0.2);
    EXPECT_EQ(test.GetWorld().Service<InputService>().TouchCount(), 1);
}

// Every touch of every frame, as text.
std::vector<std::string> Record(const std::string& script, int frames) {
    // A fresh world on each call, so a second recording starts from time 0 with no touches left
    // over.
    testing::TestWorld test;
    test.PlayInput(script);
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        test.Step();
        const InputService& input = test.GetWorld().Service<InputService>();
        for (int t = 0; t < input.TouchCount(); ++t) {
            const Touch& touch = input.GetTouch(t);
            // An entry reads frame:finger:phase:x; y is left out.
            seen.push_back(std::to_string(i) + ":" + std::to_string(touch.fingerId) + ":" +
                           std::to_string(static_cast<int>(touch.phase)) + ":" +
                           std::to_string(touch.position.x));
        }
    }
    return seen;
}

TEST(ScriptedInputTest, TheSameScriptIsTheSameRun) {
    const std::string script =
        "0 down 0 1 1\n0.01 move 0 2 1\n0.013 move 0 3 1\n0.05 down 1 9 9\n0.1 up 0 3 1";
    const std::vector<std::string> first = Record(script, 10);
    // The moves at 0.01 and 0.013 are also due in frame 0, which ends at 0.02, but the touch is
    // first shown where it went down, with x still 1.
    EXPECT_EQ(first.front(), "0:0:0:1.000000");
    EXPECT_EQ(Record(script, 10), first);
}

}  // namespace
}  // namespace engine
