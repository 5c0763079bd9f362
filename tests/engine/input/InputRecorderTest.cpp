#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/testing/ScopedScreen.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// What the game can read of one frame's input.
struct FrameInput {
    std::vector<Touch> touches;
    glm::vec2 pointer{0.f};
    std::vector<KeyCode> keysUp;
};

FrameInput Read(const InputService& input) {
    FrameInput frame;
    for (int i = 0; i < input.TouchCount(); ++i) {
        frame.touches.push_back(input.GetTouch(i));
    }
    frame.pointer = input.PointerPosition();
    for (int key = 1; key < static_cast<int>(KeyCode::Count); ++key) {
        if (input.GetKeyUp(static_cast<KeyCode>(key))) {
            frame.keysUp.push_back(static_cast<KeyCode>(key));
        }
    }
    return frame;
}

void ExpectSame(const FrameInput& played, const FrameInput& recorded, std::size_t frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(played.touches.size(), recorded.touches.size());
    for (std::size_t i = 0; i < played.touches.size(); ++i) {
        EXPECT_EQ(played.touches[i].fingerId, recorded.touches[i].fingerId);
        EXPECT_EQ(played.touches[i].phase, recorded.touches[i].phase);
        EXPECT_EQ(played.touches[i].position, recorded.touches[i].position);
        EXPECT_EQ(played.touches[i].deltaPosition, recorded.touches[i].deltaPosition);
    }
    EXPECT_EQ(played.pointer, recorded.pointer);
    EXPECT_EQ(played.keysUp, recorded.keysUp);
}

// Before each frame, what a source feeds: frame index -> feeding.
using Feeding = std::vector<std::function<void(InputService&)>>;

// A source that feeds as a window or a bot may: several events a frame, a tap that lifts in the frame it
// went down, two fingers, presses of a finger that is down and lifts of one that is not (the service
// ignores them), a finger id out of range, keys, and positions no short decimal holds.
Feeding AwkwardSource() {
    return {
        [](InputService& in) {
            in.FingerDown(0, {100.1f, 200.7f});
        },
        [](InputService& in) {
            in.FingerMove(0, {101.f / 3.f, 202.f / 7.f});
            in.FingerMove(0, {150.33f, 250.77f});
            in.FingerDown(0, {1.f, 1.f});
            in.FingerUp(3, {5.f, 5.f});
        },
        [](InputService& in) {
            in.FingerDown(1, {400.123f, 800.456f});
            in.FingerUp(1, {400.5f, 800.5f});
            in.FingerMove(0, {150.33f, 250.77f});
            in.KeyUp(KeyCode::Q);
            in.FingerDown(12, {1.f, 1.f});
        },
        [](InputService&) {},
        [](InputService& in) {
            in.FingerMove(0, {539.99f, 959.01f});
            in.FingerDown(1, {7.77f, 8.88f});
            in.KeyUp(KeyCode::F1);
            in.KeyUp(KeyCode::None);
        },
        [](InputService& in) {
            in.FingerCancel(1);
            in.FingerUp(0, {0.3f, 0.6f});
            in.FingerDown(0, {0.1f, 0.2f});
        },
        [](InputService&) {},
        [](InputService& in) {
            in.FingerUp(0, {0.1f, 0.2f});
        },
    };
}

// Played from the text it wrote, into a run of the same frame length, the recording builds the very
// touches, pointer and keys of every frame the source fed.
TEST(InputRecorderTest, PlayingTheRecordingBuildsTheSameFrames) {
    const testing::ScopedScreen screen({540, 960});
    const Feeding feeding = AwkwardSource();
    std::ostringstream text;
    std::vector<FrameInput> recorded;
    {
        testing::TestWorld source({}, 1.f / 60.f);
        source.Step(3);  // the recording starts on a clock that has run
        const InputRecorder recorder(source.GetWorld(), text);
        for (const auto& feed : feeding) {
            feed(source.GetInput());
            source.Step();
            recorded.push_back(Read(source.GetInput()));
        }
        source.GetInput().FingerDown(5, {1.f, 1.f});  // fed, never seen by a frame
    }
    const InputScript script = ParseInputScript(text.str(), "recording");
    EXPECT_EQ(script.screenSize, glm::vec2(540, 960));

    testing::TestWorld replay({}, 1.f / 60.f);
    replay.GetWorld().Service<ScriptedInput>().Play(script);
    for (std::size_t frame = 0; frame < recorded.size(); ++frame) {
        replay.Step();
        ExpectSame(Read(replay.GetInput()), recorded[frame], frame);
    }
    replay.Step();
    EXPECT_EQ(replay.GetInput().TouchCount(), 0);
}

TEST(InputRecorderTest, TouchesAfterTheScreenChangedAreOnTheRecordedScreen) {
    testing::ScopedScreen screen({540, 960});
    std::ostringstream text;
    testing::TestWorld source;
    {
        const InputRecorder recorder(source.GetWorld(), text);
        screen.Set({1080, 1920});
        source.GetInput().FingerDown(0, {1080.f, 480.f});
        source.Step();
    }
    const InputScript script = ParseInputScript(text.str(), "recording");
    EXPECT_EQ(script.screenSize, glm::vec2(540, 960));
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(script.events[0].position, glm::vec2(540.f, 240.f));
}

}  // namespace
}  // namespace engine
