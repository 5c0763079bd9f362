#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class GlProgram;
class ParticleEmitter;
class TextureCache;
class World;
struct RenderStats;

// The live particles of every active emitter as camera-facing quads, blended over the scene, tested
// against its depth but never writing it (so sparks do not cut holes into each other). One instanced
// draw per particle texture, emitters far to near; the soft round dot counts as one texture. Its
// buffers only grow, so a steady stream of effects costs no heap allocation per frame. Needs a
// current GL context for its whole life.
class ParticlePass {
public:
    explicit ParticlePass(std::string& error);  // `error` holds the driver's log if the shaders fail
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // The program whose frame uniforms (view-projection, camera position, fog) the renderer sets.
    const GlProgram& Program() const { return *_program; }

    // Collects this frame's particles; `eye` is the camera's position, for ordering the emitters.
    void Gather(const World& world, const glm::vec3& eye);
    // Draws what was gathered with the camera's right and up axes in the world.
    void Draw(const glm::vec3& cameraRight, const glm::vec3& cameraUp, TextureCache& textures,
              RenderStats& stats);

private:
    struct Instance {
        glm::vec4 centreSize;  ///< world position, and units across in w
        glm::vec4 color;
    };
    struct Source {
        const ParticleEmitter* emitter;
        float distance;     ///< m from the camera
        std::size_t first;  ///< its first instance
        std::size_t count;  ///< its live particles
    };

    void Upload();
    void DrawRun(std::size_t first, std::size_t count) const;

    std::unique_ptr<GlProgram> _program;
    unsigned _vao = 0;
    unsigned _corners = 0;
    unsigned _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    std::vector<ParticleEmitter*> _found;
    std::vector<Source> _sources;
    std::vector<Instance> _instances;
};

}  // namespace engine
