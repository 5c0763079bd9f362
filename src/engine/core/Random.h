#pragma once

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The game's only source of randomness: one seedable generator for the whole run, so that a run
// with the same seed and the same input is the same run.
class Random {
public:
    static void Seed(std::uint64_t seed);  // restarts the sequence
    static std::uint64_t CurrentSeed();

    static float Value();                         // uniform in [0, 1]
    static float Range(float min, float max);     // uniform in [min, max]
    static int Range(int min, int maxExclusive);  // uniform in [min, maxExclusive); min when empty
    static glm::vec2 InsideUnitCircle();          // uniform over the disc of radius 1
    static glm::vec3 InsideUnitSphere();          // uniform over the ball of radius 1
    static glm::vec3 OnUnitSphere();              // uniform over the sphere of radius 1

    static std::mt19937_64& Engine();  // for standard distributions the calls above do not cover
};

}  // namespace engine
