#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float age = 0.f;       // seconds since it was emitted
    float lifetime = 1.f;  // seconds it lives
};

// A burst of particles thrown out from the node each time it becomes active (a pooled effect is
// activated each time it is shown) and simulated on the scaled game clock, so effects freeze with the
// game. The burst leaves at the emitter's first step after activation, from where the node is then:
// a pool activates an effect before its user moves it into place.
// Size and colour run linearly from their start to their end value over each particle's life.
class ParticleEmitter : public LogicComponent {
public:
    static constexpr float kGravity = 9.81f;  ///< Units per second squared of a gravity modifier of 1.

    int burstCount = 10;       ///< Particles per burst. [Limit: >= 0]
    float lifetime = 1.f;      ///< Seconds each particle lives. [Limit: > 0]
    float speed = 2.f;         ///< Units per second at emission. [Limit: >= 0]
    float spreadAngle = 30.f;  ///< Degrees off the node's up axis a particle may leave at. [Limit: 0..180]
    float startSize = 0.2f;    ///< Units across at emission. [Limit: >= 0]
    float endSize = 0.f;       ///< Units across at the end of its life. [Limit: >= 0]
    Color startColor;          ///< Colour at emission.
    Color endColor{1.f, 1.f, 1.f, 0.f};  ///< Colour at the end of its life.
    float gravityModifier = 0.f;         ///< Share of gravity pulling the particles down.
    bool playOnActivate = true;          ///< Burst at the first step after each activation.
    std::string texture;                 ///< Image resource path of each particle; empty: a soft dot.

    void Emit(int count);  // adds `count` particles at the node's position
    void Play() { Emit(burstCount); }
    void Clear() { _particles.clear(); }

    const std::vector<Particle>& Particles() const { return _particles; }
    bool IsAlive() const { return !_particles.empty(); }
    float SizeOf(const Particle& particle) const;
    Color ColorOf(const Particle& particle) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;

    static void Describe(TypeInfo<ParticleEmitter>& t);

private:
    glm::vec3 EmissionDirection() const;

    std::vector<Particle> _particles;
    bool _burstPending = false;  // activated; the burst leaves at the next step
};

// Registers ParticleEmitter under its name for content. Safe to call more than once.
void RegisterParticleTypes();

}  // namespace engine
