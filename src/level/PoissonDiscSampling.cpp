/*
 * Grows a point set outwards from the middle of the region. Each round picks a random active point
 * and tries candidates around it; IsValid checks them against the grid, and an accepted one joins
 * the result, the active list and the grid together. The loop ends because a round either adds a
 * point, for which the spacing leaves limited room, or retires one.
 */
#include "level/PoissonDiscSampling.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"

namespace {

constexpr float kSqrt2 = 1.4142135f;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

std::vector<glm::vec2> PoissonDiscSampling::GeneratePoints(float radius, glm::vec2 sampleRegionSize,
                                                           int numSamplesBeforeRejection) {
    std::vector<glm::vec2> points;
    // The negated comparisons also turn away NaN, which a plain "<= 0" would let through.
    if (!(radius > 0.f) || !(sampleRegionSize.x > 0.f) || !(sampleRegionSize.y > 0.f) ||
        !std::isfinite(sampleRegionSize.x) || !std::isfinite(sampleRegionSize.y)) {
        return points;
    }
    const float cellSize = radius / kSqrt2;
    // Counted in double so that a huge ratio reaches the limit check without overflowing an
    // integer. Radius 1 over 10 m gives 10 / 0.7071 = 14.14, so 15 columns.
    const double columns = std::ceil(sampleRegionSize.x / cellSize);
    const double rows = std::ceil(sampleRegionSize.y / cellSize);
    if (columns * rows > static_cast<double>(kMaxCells)) {
        return points;
    }
    std::vector<std::vector<int>> grid(static_cast<std::size_t>(columns),
                                       std::vector<int>(static_cast<std::size_t>(rows), 0));
    // The middle is only a seed and never enters the result. With radius 1 over a 1 by 1 region
    // every candidate falls outside, so the result is empty.
    std::vector<glm::vec2> active{sampleRegionSize / 2.f};
    while (!active.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(active.size()));
        const glm::vec2 centre = active[static_cast<std::size_t>(index)];
        bool accepted = false;
        for (int attempt = 0; attempt < numSamplesBeforeRejection; ++attempt) {
            const float angle = engine::Random::Value() * kTwoPi;
            const glm::vec2 direction(std::sin(angle), std::cos(angle));
            const glm::vec2 candidate = centre + direction * engine::Random::Range(radius, 2.f * radius);
            if (IsValid(candidate, sampleRegionSize, cellSize, radius, points, grid)) {
                points.push_back(candidate);
                active.push_back(candidate);
                // Stored after the push, so the size is the new point's index plus one and 0 still
                // means an empty cell.
                grid[static_cast<std::size_t>(candidate.x / cellSize)]
                    [static_cast<std::size_t>(candidate.y / cellSize)] = static_cast<int>(points.size());
                accepted = true;
                break;
            }
        }
        if (!accepted) {
            active.erase(active.begin() + index);
        }
    }
    return points;
}

bool PoissonDiscSampling::IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize,
                                  float radius, const std::vector<glm::vec2>& points,
                                  const std::vector<std::vector<int>>& grid) {
    // This must come before the cell lookup, since a candidate outside the region has no cell.
    if (!(candidate.x >= 0.f && candidate.x < sampleRegionSize.x && candidate.y >= 0.f &&
          candidate.y < sampleRegionSize.y)) {
        return false;
    }
    const int columns = static_cast<int>(grid.size());
    const int rows = columns > 0 ? static_cast<int>(grid.front().size()) : 0;
    const int cellX = static_cast<int>(candidate.x / cellSize);
    const int cellY = static_cast<int>(candidate.y / cellSize);
    // Two cells each way are enough: a point three columns off is more than 2 * 0.707 = 1.41 radii
    // away.
    for (int x = std::max(0, cellX - 2); x <= std::min(cellX + 2, columns - 1); ++x) {
        for (int y = std::max(0, cellY - 2); y <= std::min(cellY + 2, rows - 1); ++y) {
            const int point = grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] - 1;
            if (point < 0) {
                continue;
            }
            const glm::vec2 offset = candidate - points[static_cast<std::size_t>(point)];
            // Squared lengths spare the root; a point at exactly the radius is accepted.
            if (glm::dot(offset, offset) < radius * radius) {
                return false;
            }
        }
    }
    return true;
}
