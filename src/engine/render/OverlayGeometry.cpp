/*
 * Owns a vertex array with one vertex buffer and one index buffer, whose layout the constructor
 * records once. Each use then goes in order: Upload refills both buffers, Draw is called for
 * ranges of the indices, Unbind ends it. Draw binds nothing itself, so it relies on the vertex
 * array that Upload left bound.
 */
#include "engine/render/OverlayGeometry.h"

#include <epoxy/gl.h>

namespace engine {

OverlayGeometry::OverlayGeometry(std::size_t vertexSize, std::initializer_list<Attribute> attributes,
                                 unsigned indexType)
    : _vertexSize(vertexSize),
      _indexType(indexType),
      _indexSize(indexType == GL_UNSIGNED_SHORT ? sizeof(GLushort) : sizeof(GLuint)) {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vertices);
    glGenBuffers(1, &_indices);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    GLuint location = 0;
    for (const Attribute& attribute : attributes) {
        glEnableVertexAttribArray(location);
        const GLboolean normalized = attribute.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE;
        glVertexAttribPointer(location, attribute.components, attribute.type, normalized,
                              static_cast<GLsizei>(vertexSize), reinterpret_cast<void*>(attribute.offset));
        ++location;
    }
    // The vertex array remembers its element buffer, so this must happen while it is bound. Upload
    // then reaches `_indices` by binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBindVertexArray(0);
}

OverlayGeometry::~OverlayGeometry() {
    glDeleteBuffers(1, &_indices);
    glDeleteBuffers(1, &_vertices);
    glDeleteVertexArrays(1, &_vao);
}

void OverlayGeometry::Upload(const void* vertices, std::size_t vertexCount, const void* indices,
                             std::size_t indexCount) {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * _vertexSize), vertices,
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * _indexSize), indices,
                 GL_STREAM_DRAW);
}

void OverlayGeometry::Draw(std::size_t firstIndex, std::size_t indexCount) const {
    // GL wants the start as a byte offset into the index buffer: with 16-bit indices, firstIndex 6
    // becomes 12.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), _indexType,
                   reinterpret_cast<void*>(firstIndex * _indexSize));
}

void OverlayGeometry::Unbind() {
    glBindVertexArray(0);
}

}  // namespace engine
