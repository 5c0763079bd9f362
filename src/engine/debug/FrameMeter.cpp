/*
 * Keeps recent frame timings in a fixed ring and turns them into milliseconds for figures and a
 * graph. Record overwrites the oldest slot once the ring is full; the readers go through Oldest,
 * which maps an age to a slot, and Milliseconds, which picks the part. Nothing is cached, so each
 * figure walks the kept frames again.
 */
#include "engine/debug/FrameMeter.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void FrameMeter::Record(const FrameTimings& timings) {
    _frames[_next] = timings;
    _next = (_next + 1) % kFrames;
    _count = std::min(_count + 1, kFrames);
}

float FrameMeter::Milliseconds(const FrameTimings& timings, Part part) {
    switch (part) {
        case Part::Update:
            return timings.update * 1000.f;
        case Part::Physics:
            return timings.physics * 1000.f;
        case Part::Render:
            return timings.render * 1000.f;
        case Part::Frame:
            break;
    }
    return timings.Total() * 1000.f;
}

// Adding kFrames before subtracting keeps the unsigned sum from wrapping below zero. With 3 frames
// kept and _next at 3, age 0 gives (3 + 240 - 3) % 240 = slot 0; with a full ring and _next at 5
// it gives slot 5, the next to be overwritten. `age` must be below _count.
const FrameTimings& FrameMeter::Oldest(std::size_t age) const {
    return _frames[(_next + kFrames - _count + age) % kFrames];
}

float FrameMeter::AverageMilliseconds(Part part) const {
    if (_count == 0) {
        return 0.f;
    }
    float sum = 0.f;
    for (std::size_t i = 0; i < _count; ++i) {
        sum += Milliseconds(Oldest(i), part);
    }
    return sum / static_cast<float>(_count);
}

float FrameMeter::WorstMilliseconds(Part part) const {
    float worst = 0.f;
    for (std::size_t i = 0; i < _count; ++i) {
        worst = std::max(worst, Milliseconds(Oldest(i), part));
    }
    return worst;
}

std::string FrameMeter::Summary() const {
    char text[96];
    std::snprintf(text, sizeof text, "frame %.2f ms average, %.2f ms worst", AverageMilliseconds(Part::Frame),
                  WorstMilliseconds(Part::Frame));
    return text;
}

std::string FrameMeter::PartsSummary() const {
    char text[128];
    std::snprintf(text, sizeof text, "update %.2f, physics %.2f, render %.2f ms average",
                  AverageMilliseconds(Part::Update), AverageMilliseconds(Part::Physics),
                  AverageMilliseconds(Part::Render));
    return text;
}

void FrameMeter::History(Part part, std::vector<float>& out) const {
    out.resize(_count);
    for (std::size_t i = 0; i < _count; ++i) {
        out[i] = Milliseconds(Oldest(i), part);
    }
}

}  // namespace engine
