#pragma once

#include <vector>

#include <glm/vec2.hpp>

// Evenly scattered points over a rectangle from (0, 0) to the region size, none nearer to another than
// the radius (Poisson-disc sampling on a background grid of cells radius / sqrt 2 wide, so that a cell
// holds at most one point).
class PoissonDiscSampling {
public:
    // The grid is refused beyond this many cells: a radius tiny beside its region would take the memory.
    static constexpr long long kMaxCells = 1LL << 22;

    PoissonDiscSampling() = delete;

    // Empty for a radius of 0 or less (or not a number), a region without area or a grid too large.
    // Each active point gets `numSamplesBeforeRejection` candidates before it is retired.
    static std::vector<glm::vec2> GeneratePoints(float radius, glm::vec2 sampleRegionSize,
                                                 int numSamplesBeforeRejection = 30);
    // `grid` holds, per cell (column-major, `columns` = its first dimension), 0 or the number of the point in
    // it plus one.
    static bool IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize, float radius,
                        const std::vector<glm::vec2>& points, const std::vector<std::vector<int>>& grid);
};
