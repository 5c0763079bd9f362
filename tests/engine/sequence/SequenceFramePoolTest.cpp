#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "SequenceFixture.h"
#include "engine/sequence/SequenceFramePool.h"

using engine::Sequence;
using engine::SequenceFramePool;

namespace {

Sequence OneFrame(int* ticks) {
    co_await engine::NextFrame();
    ++*ticks;
}

// A frame too big for the kept classes: a local array of 4 KiB lives across the wait.
Sequence BigFrame(int* ticks) {
    std::array<volatile char, 4096> scratch{};
    co_await engine::NextFrame();
    scratch[0] = 1;
    *ticks += scratch[0];
}

class SequenceFramePoolTest : public sequence_test::SequenceFixture, public ::testing::Test {};

// An ended sequence's frame is kept and the next sequence of its size takes it, over and over; frames
// too big for the pool neither take a kept block nor leave one.
TEST_F(SequenceFramePoolTest, EndedFramesAreTakenByTheNextSequencesOfTheirSize) {
    sequence_test::Host& host = AddHost();
    host.StartSequence(OneFrame(&ticks[0]));
    world.Step();
    const std::size_t kept = SequenceFramePool::IdleCount();
    ASSERT_GE(kept, 1u);
    for (int round = 0; round < 3; ++round) {
        host.StartSequence(OneFrame(&ticks[0]));
        EXPECT_EQ(SequenceFramePool::IdleCount(), kept - 1) << "round " << round;
        world.Step();
        EXPECT_EQ(SequenceFramePool::IdleCount(), kept) << "round " << round;
    }
    EXPECT_EQ(ticks[0], 4);

    host.StartSequence(BigFrame(&ticks[1]));
    EXPECT_EQ(SequenceFramePool::IdleCount(), kept);
    world.Step();
    EXPECT_EQ(SequenceFramePool::IdleCount(), kept);
    EXPECT_EQ(ticks[1], 1);
}

}  // namespace
