#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/sequence/Sequence.h"
#include "engine/sequence/SequenceScheduler.h"
#include "engine/testing/TestWorld.h"

namespace sequence_test {

using Journal = std::vector<std::string>;

// A component that only owns sequences; `onUpdate` lets a test act inside a frame's Update.
struct Host : engine::LogicComponent {
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

// A local of a coroutine body: counts its destruction, which is the frame being freed.
struct FrameSentinel {
    int* freed;
    ~FrameSentinel() { ++*freed; }
};

inline std::string At(const std::string& what) {
    return what + "@" + std::to_string(engine::Time::FrameCount());
}

class SequenceFixture {
protected:
    // Before the world: frames still alive when it ends write to them as they are freed.
    Journal journal;
    int freed = 0;
    int ticks[3] = {};
    engine::testing::TestWorld world;

    Host& AddHost(const std::string& name = "Host") { return world.CreateNode(name).AddComponent<Host>(); }
    engine::SequenceScheduler& Scheduler() { return world.GetWorld().Service<engine::SequenceScheduler>(); }
};

}  // namespace sequence_test
