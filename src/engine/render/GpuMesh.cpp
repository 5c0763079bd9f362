/*
 * Packs a mesh into one interleaved vertex buffer and draws many copies of it from a second buffer
 * holding per-instance data. The constructor records the layout of both buffers in a vertex array
 * once, so later uploads and draws just bind that array. The constructor and Update fill the
 * vertex and index buffers through Upload, which expects the vertex array to be bound already.
 * Draw refills the instance buffer before its one instanced call, using the index count that
 * Upload left.
 */
#include "engine/render/GpuMesh.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/DrawBatch.h"
#include "engine/render/MeshData.h"

namespace engine {

namespace {

constexpr GLsizei kVertexFloats = 12;  // position, normal, uv, colour with emissive

void InstanceAttribute(GLuint location, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(offset));
    // A divisor of 1 moves this attribute on once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
}

}  // namespace

GpuMesh::GpuMesh(const MeshData& mesh) {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vertices);
    glGenBuffers(1, &_indices);
    glGenBuffers(1, &_instances);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    // 12 floats of 4 bytes make 48 bytes per vertex; the attributes below start at bytes 0, 12, 24
    // and 32.
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the instance
    // buffer must be bound before the attributes that read it.
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    // A mat4 is too wide for one attribute, so its four columns take locations 3 to 6.
    for (GLuint column = 0; column < 4; ++column) {
        InstanceAttribute(3 + column, offsetof(InstanceData, model) + column * sizeof(glm::vec4));
    }
    InstanceAttribute(7, offsetof(InstanceData, color));
    InstanceAttribute(8, offsetof(InstanceData, colorDim));
    InstanceAttribute(9, offsetof(InstanceData, params));
    // The vertex array remembers this binding, so Update and Draw get the right index buffer just
    // by binding the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    Upload(mesh);
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &_instances);
    glDeleteBuffers(1, &_indices);
    glDeleteBuffers(1, &_vertices);
    glDeleteVertexArrays(1, &_vao);
}

void GpuMesh::Update(const MeshData& mesh) {
    glBindVertexArray(_vao);
    Upload(mesh);
    glBindVertexArray(0);
}

// The element buffer target belongs to the bound vertex array, so calling this with another array
// bound would overwrite that one's indices.
void GpuMesh::Upload(const MeshData& mesh) {
    std::vector<float> packed;
    packed.reserve(mesh.positions.size() * kVertexFloats);
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        const glm::vec3& p = mesh.positions[v];
        // Optional arrays may be empty; the gaps get an upward normal, uv (0, 0) and white without
        // emissive, so the vertex layout stays the same for any mesh.
        const glm::vec3 n = v < mesh.normals.size() ? mesh.normals[v] : glm::vec3(0.f, 1.f, 0.f);
        const glm::vec2 uv = v < mesh.uvs.size() ? mesh.uvs[v] : glm::vec2(0.f);
        const glm::vec4 c = v < mesh.colors.size() ? mesh.colors[v] : glm::vec4(1.f, 1.f, 1.f, 0.f);
        packed.insert(packed.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(float)), packed.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    _indexCount = static_cast<int>(mesh.indices.size());
}

void GpuMesh::Draw(const InstanceData* instances, std::size_t count) const {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(InstanceData));
    // The capacity counts instances and does not shrink. Draws of 10, 4 and 12 instances allocate,
    // overwrite the first 4 and allocate again.
    if (count > _instanceCapacity) {
        glBufferData(GL_ARRAY_BUFFER, bytes, instances, GL_STREAM_DRAW);
        _instanceCapacity = count;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
    }
    glDrawElementsInstanced(GL_TRIANGLES, _indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

}  // namespace engine
