#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GlProgram;
class RenderEnvironment;
struct RenderStats;

// The night behind everything: one triangle over the whole target, coloured by how far above the
// horizon each pixel's view ray points, with stars and a moon disc (see RenderEnvironment). Drawn
// first, neither testing nor writing depth, so the scene covers it wherever there is something. Needs
// a current GL context for its whole life.
class SkyPass {
public:
    explicit SkyPass(std::string& error);  // `error` holds the driver's log if the shaders fail
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // `moonDirection` points from the viewer towards the moon, a unit vector in the world.
    void Draw(const glm::mat4& viewProjection, const RenderEnvironment& environment,
              const glm::vec3& moonDirection, RenderStats& stats);

private:
    std::unique_ptr<GlProgram> _program;
    unsigned _vao = 0;  // holds no buffers: the corners come from the vertex index
};

}  // namespace engine
