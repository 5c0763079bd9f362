/*
 * Steps a small world in quarter-second frames and compares the emitter's live particles with
 * hand-worked values. The fixture leaves the node inactive, so a test sets up its emitter first
 * and then activates the node, which arms a burst that appears in the next step. One test follows
 * bursts through expiry, deactivation and reuse; the other checks values over a particle's life
 * and under a stopped clock.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::Node;
using engine::ParticleEmitter;

// Frames of 0.25 s, so that ages sum exactly.
class Particles : public ::testing::Test {
protected:
    Particles() {
        engine::Random::Seed(5);
        node.SetActive(false);
        node.SetPosition({1.f, 2.f, 3.f});
        emitter.burstCount = 6;
        emitter.lifetime = 1.f;
    }

    // Members initialise in this order: the node needs the world, and the emitter needs the node.
    engine::testing::TestWorld world{{}, 0.25f};
    Node& node = world.CreateNode("Spark");
    ParticleEmitter& emitter = node.AddComponent<ParticleEmitter>();
};

TEST_F(Particles, EveryActivationBurstsFromWhereTheNodeIsAtTheNextStepAndDiesAfterItsLifetime) {
    emitter.spreadAngle = 45.f;
    node.SetActive(true);
    EXPECT_FALSE(emitter.IsAlive()) << "nothing before the step";
    node.SetPosition({-4.f, 0.f, 8.f});  // as a pool's user moves the effect it was handed into place
    world.Step();
    ASSERT_EQ(emitter.Particles().size(), 6u);
    for (const engine::Particle& particle : emitter.Particles()) {
        // The step that emits also moves the particle by one frame, so taking off 0.25 s of travel
        // leads back to the emission point.
        const glm::vec3 start = particle.position - particle.velocity * 0.25f;
        EXPECT_NEAR(glm::distance(start, glm::vec3(-4.f, 0.f, 8.f)), 0.f, 1e-4f);
        EXPECT_NEAR(glm::length(particle.velocity), emitter.speed, 1e-4f);
        EXPECT_GE(particle.velocity.y / emitter.speed,
                  std::cos(glm::radians(45.f)) - 1e-4f);  // inside the cone
    }
    // The age is 0.75 s here and 1 s after the next step, where the lifetime ends.
    world.Step(2);
    EXPECT_EQ(emitter.Particles().size(), 6u);
    world.Step();
    EXPECT_FALSE(emitter.IsAlive());

    node.SetActive(false);  // back into its pool
    node.SetActive(true);   // shown again
    world.Step();
    EXPECT_EQ(emitter.Particles().size(), 6u);
    node.SetActive(false);
    EXPECT_FALSE(emitter.IsAlive()) << "a pooled effect keeps nothing";
}

TEST_F(Particles, GravitySizeAndColourRunOverLifeOnTheScaledClock) {
    emitter.speed = 0.f;
    emitter.gravityModifier = 1.f;
    emitter.startSize = 1.f;
    emitter.endSize = 0.f;
    emitter.startColor = {1.f, 0.f, 0.f, 1.f};
    emitter.endColor = {0.f, 0.f, 1.f, 0.f};
    emitter.lifetime = 4.f;
    node.SetActive(true);
    world.Step(2);  // 0.5 s
    const engine::Particle& particle = emitter.Particles().front();
    EXPECT_NEAR(particle.velocity.y, -ParticleEmitter::kGravity * 0.5f, 1e-4f);
    EXPECT_LT(particle.position.y, 2.f);
    // An age of 0.5 s out of 4 is 1/8 of the life: size runs from 1 to 0 and is at 0.875, blue
    // runs from 0 to 1 and is at 0.125.
    EXPECT_FLOAT_EQ(emitter.SizeOf(particle), 0.875f);
    EXPECT_FLOAT_EQ(emitter.ColorOf(particle).b, 0.125f);
    EXPECT_FLOAT_EQ(emitter.ColorOf(particle).a, 0.875f);

    engine::Time::SetTimeScale(0.f);
    // A copy, since the reference would follow the particle.
    const glm::vec3 frozen = particle.position;
    world.Step(4);
    engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(emitter.Particles().front().position, frozen);
    EXPECT_FLOAT_EQ(emitter.Particles().front().age, 0.5f);
}

}  // namespace
