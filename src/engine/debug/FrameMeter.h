#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// The debug panel's record of what the last frames cost on the real clock, part by part: the figures
// it prints and the graph it draws. Keeps the newest `kFrames` frames.
class FrameMeter {
public:
    static constexpr std::size_t kFrames = 240;  ///< Frames kept: four seconds at 60 frames a second.

    enum class Part { Frame, Update, Physics, Render };  // Frame: the whole frame, the other three summed

    void Record(const FrameTimings& timings);
    std::size_t Count() const { return _count; }  // frames recorded, at most kFrames

    // ---- Figures (0 before any frame) ----------------------------------------------
    float AverageMilliseconds(Part part) const;
    float WorstMilliseconds(Part part) const;
    std::string Summary() const;       // "frame A ms average, W ms worst"
    std::string PartsSummary() const;  // the averages of update, physics and render

    // ---- Graph ---------------------------------------------------------------------
    // The part's milliseconds of every kept frame, oldest first, into `out` (replacing what it held).
    void History(Part part, std::vector<float>& out) const;

private:
    static float Milliseconds(const FrameTimings& timings, Part part);
    const FrameTimings& Oldest(std::size_t age) const;  // 0: the oldest kept frame

    std::array<FrameTimings, kFrames> _frames{};
    std::size_t _count = 0;
    std::size_t _next = 0;  // where the next frame goes
};

}  // namespace engine
