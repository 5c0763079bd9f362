#pragma once

#include <ostream>

#include "app/FrameObserver.h"

namespace engine {
class World;
}

// Writes the world's digest (`WorldHash`) after every frame, one line each: the frame's number and
// the digest in hex ("120 9f3c01d2e4b5a687"). Two runs meant to be the same compare line by line.
class FrameHashLog final : public FrameObserver {
public:
    FrameHashLog(engine::World& world, std::ostream& out) : _world(world), _out(out) {}

    void BeforeFrame(long long /*frame*/, bool /*last*/) override {}
    void AfterFrame(long long frame) override;
    void RunEnded(long long /*frames*/) override {}

private:
    engine::World& _world;
    std::ostream& _out;
};
