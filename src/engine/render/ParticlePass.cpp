/*
 * Turns the particles of live emitters into one instance array and draws it as blended quads. Each
 * frame Gather comes first: it sorts the emitters and lays their particles out in that order. Draw
 * then uploads the array and issues one instanced call per run of emitters with the same texture.
 * Draw still reads the emitters through the pointers Gather kept, so they must outlive it.
 */
#include "engine/render/ParticlePass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr float kCorners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};  // a triangle strip

}  // namespace

ParticlePass::ParticlePass(std::string& error) {
    _program =
        std::make_unique<GlProgram>("Particle", shaders::kParticleVertex, shaders::kParticleFragment, error);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_corners);
    glGenBuffers(1, &_instanceBuffer);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Locations 1 and 2 (centre with size, and colour) advance once per quad, not per corner.
    // Their pointers are left to DrawRun, since they differ from run to run.
    for (GLuint location : {1u, 2u}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_corners);
    glDeleteVertexArrays(1, &_vao);
}

void ParticlePass::Gather(const World& world, const glm::vec3& eye) {
    _found.clear();
    world.FindComponents(_found);
    _sources.clear();
    for (const ParticleEmitter* emitter : _found) {
        if (emitter->IsActiveAndEnabled() && emitter->IsAlive()) {
            _sources.push_back({emitter, glm::distance(emitter->GetNode().Position(), eye), 0, 0});
        }
    }
    // Emitters of one texture share a draw; inside it the farther ones go first so nearer puffs blend
    // over them. Particles of one emitter stay in emission order: sorting thousands of sparks a frame
    // would buy little, as they overlap mostly with their own kind.
    std::sort(_sources.begin(), _sources.end(), [](const Source& a, const Source& b) {
        if (a.emitter->texture != b.emitter->texture) {
            return a.emitter->texture < b.emitter->texture;
        }
        return a.distance > b.distance;
    });
    _instances.clear();
    for (Source& source : _sources) {
        // Each source's slice starts where the previous one ended, so neighbours in `_sources` are
        // neighbours in `_instances` too. Draw needs this to cover several emitters with one
        // range.
        source.first = _instances.size();
        for (const Particle& particle : source.emitter->Particles()) {
            const Color color = source.emitter->ColorOf(particle);
            _instances.push_back({glm::vec4(particle.position, source.emitter->SizeOf(particle)),
                                  glm::vec4(color.r, color.g, color.b, color.a)});
        }
        source.count = _instances.size() - source.first;
    }
}

void ParticlePass::Draw(const glm::vec3& cameraRight, const glm::vec3& cameraUp, TextureCache& textures,
                        RenderStats& stats) {
    // Returns before any GL state is touched.
    if (_instances.empty()) {
        return;
    }
    Upload();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _program->Use();
    _program->Set("uCameraRight", cameraRight);
    _program->Set("uCameraUp", cameraUp);
    for (std::size_t run = 0; run < _sources.size();) {
        const std::string& texture = _sources[run].emitter->texture;
        // Extends the run while the texture stays the same, which finds whole groups only because
        // Gather sorted by texture. With textures a, a, b and 3, 2 and 4 particles, the first run
        // has first 0 and count 3 + 2 - 0 = 5, the second first 5 and count 4.
        std::size_t end = run + 1;
        while (end < _sources.size() && _sources[end].emitter->texture == texture) {
            ++end;
        }
        const std::size_t first = _sources[run].first;
        const std::size_t count = _sources[end - 1].first + _sources[end - 1].count - first;
        glBindTexture(GL_TEXTURE_2D, textures.Get(texture));
        _program->Set("uTextured", texture.empty() ? 0.f : 1.f);
        DrawRun(first, count);
        ++stats.drawCalls;
        stats.particles += count;
        run = end;
    }
    // Depth writes must come back on: a depth clear obeys this mask as well, so leaving it off
    // would keep old depths.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void ParticlePass::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance));
    // The new capacity is the larger of the need and double the old capacity: from 100, a need of
    // 101 gives 200 and a need of 500 gives 500.
    if (_instances.size() > _instanceCapacity) {
        // Twice what is needed, so a growing stream of effects reallocates the buffer only a few times.
        _instanceCapacity = std::max(_instances.size(), 2 * _instanceCapacity);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    // Fills only the front of the buffer. What lies behind it is stale or unset, but no run
    // reaches past `_instances.size()`.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _instances.data());
}

void ParticlePass::DrawRun(std::size_t first, std::size_t count) const {
    // GLES 3.0 has no base instance, so each run points the instance attributes at its own slice.
    glBindVertexArray(_vao);
    // `glVertexAttribPointer` records the buffer bound at the time of the call, so this bind has
    // to come before the two pointers.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const std::size_t offset = first * sizeof(Instance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offset + offsetof(Instance, centreSize)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offset + offsetof(Instance, color)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

}  // namespace engine
