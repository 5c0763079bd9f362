/*
 * Throws out bursts of particles and moves them under gravity until their lifetime is over.
 * Activation only sets a flag, and the next `Update` emits the burst at the node's position of
 * that moment. Size and colour are not stored per particle but worked out from its age when asked
 * for. Deactivation drops both the particles and a pending burst.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Runs from 0 at emission to 1 at the end of life; a lifetime of 0 or less counts as ended, which
// also avoids the division.
float LifeShare(const Particle& particle) {
    return particle.lifetime > 0.f ? std::clamp(particle.age / particle.lifetime, 0.f, 1.f) : 1.f;
}

}  // namespace

glm::vec3 ParticleEmitter::EmissionDirection() const {
    // Uniform over the cap of the sphere within the spread angle of the up axis.
    const float spread = glm::radians(std::clamp(spreadAngle, 0.f, 180.f));
    // Equal steps in the cosine cover equal areas of the sphere, so this is drawn evenly rather
    // than the angle, which would crowd particles near the axis. A spread of 60 degrees draws from
    // 0.5 to 1.
    const float cosTheta = Random::Range(std::cos(spread), 1.f);
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = Random::Range(0.f, glm::two_pi<float>());
    const glm::vec3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    return GetNode().Rotation() * local;
}

void ParticleEmitter::Emit(int count) {
    const glm::vec3 origin = GetNode().Position();
    const float life = std::max(lifetime, 1e-3f);
    for (int i = 0; i < count; ++i) {
        _particles.push_back(Particle{origin, EmissionDirection() * std::max(speed, 0.f), 0.f, life});
    }
}

// With sizes 0.2 to 0 and a lifetime of 2, a particle aged 0.5 has a share of 0.25 and a size of
// 0.15.
float ParticleEmitter::SizeOf(const Particle& particle) const {
    return startSize + (endSize - startSize) * LifeShare(particle);
}

Color ParticleEmitter::ColorOf(const Particle& particle) const {
    const float t = LifeShare(particle);
    return Color{
        startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
        startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

void ParticleEmitter::OnActivate() {
    if (playOnActivate) {
        Clear();
        _burstPending = true;
    }
}

void ParticleEmitter::OnDeactivate() {
    Clear();
    _burstPending = false;
}

void ParticleEmitter::Update() {
    // The burst comes before the loop, so new particles already age and move in this step.
    if (_burstPending) {
        _burstPending = false;
        Play();
    }
    const float dt = Time::DeltaTime();
    const glm::vec3 pull{0.f, -kGravity * gravityModifier, 0.f};
    for (Particle& particle : _particles) {
        particle.age += dt;
        // Velocity changes before position, so the pull acts in the same step: from rest, modifier
        // 1 and dt 0.1 give -0.981 and a drop of 0.0981.
        particle.velocity += pull * dt;
        particle.position += particle.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

void ParticleEmitter::Describe(TypeInfo<ParticleEmitter>& t) {
    t.Field("burstCount", &ParticleEmitter::burstCount)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("speed", &ParticleEmitter::speed)
        .Field("spreadAngle", &ParticleEmitter::spreadAngle)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("endSize", &ParticleEmitter::endSize)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("gravityModifier", &ParticleEmitter::gravityModifier)
        .Field("playOnActivate", &ParticleEmitter::playOnActivate)
        .Field("texture", &ParticleEmitter::texture)
        .Operation("Play", &ParticleEmitter::Play)
        .Operation("SetEnabled", &ParticleEmitter::SetEnabled);
}

void RegisterParticleTypes() {
    RegisterComponentType<ParticleEmitter>("ParticleEmitter");
}

}  // namespace engine
