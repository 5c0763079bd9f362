/*
 * Paints the sky as one triangle whose corners the vertex shader makes from the vertex index. Draw
 * turns the environment's colours, star share and moon size into uniforms, and the fragment shader
 * does the rest per pixel.
 */
#include "engine/render/SkyPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/Lighting.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace {

glm::vec3 SkyRgb(const Color& color) {
    return {color.r, color.g, color.b};
}

}  // namespace

SkyPass::SkyPass(std::string& error) {
    _program = std::make_unique<GlProgram>("Sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
    // A core profile refuses to draw without a bound vertex array, even when no attribute is read.
    glGenVertexArrays(1, &_vao);
}

SkyPass::~SkyPass() {
    glDeleteVertexArrays(1, &_vao);
}

void SkyPass::Draw(const glm::mat4& viewProjection, const RenderEnvironment& environment,
                   const glm::vec3& moonDirection, RenderStats& stats) {
    // A moon of no size is left out by a disc edge no ray can reach.
    const float moonRadius = std::clamp(environment.MoonSize(), 0.f, 90.f) * 0.5f;
    // The shader compares cosines, so a moon 10 degrees across gives cos(5) = 0.996. An edge of 2
    // also switches off the halo, through `step(uMoonEdge, 1.0)`.
    const float moonEdge = moonRadius > 0.f ? std::cos(glm::radians(moonRadius)) : 2.f;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _program->Use();
    _program->Set("uInverseViewProjection", glm::inverse(viewProjection));
    _program->Set("uZenith", SkyRgb(environment.SkyZenith()));
    _program->Set("uHorizon", SkyRgb(environment.SkyHorizon()));
    _program->Set("uStars", std::clamp(environment.Stars(), 0.f, 1.f));
    _program->Set("uMoonDirection", moonDirection);
    _program->Set("uMoonColor", SkyRgb(environment.MoonColor()));
    _program->Set("uMoonEdge", moonEdge);
    glBindVertexArray(_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes come back on for the scene; depth testing, blending and culling stay off until
    // a later pass sets them.
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

}  // namespace engine
