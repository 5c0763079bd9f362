#pragma once

#include <cstddef>
#include <initializer_list>

namespace engine {

// Triangles sent to GL anew every frame in one vertex layout: what the overlay passes draw. Needs a
// current GL context for its whole life.
class OverlayGeometry {
public:
    // Where one shader input sits in a vertex. Inputs are numbered in the order given.
    struct Attribute {
        int components;      ///< 2, 3 or 4.
        unsigned type;       ///< GL_FLOAT or GL_UNSIGNED_BYTE (read as 0..1).
        std::size_t offset;  ///< Bytes from the vertex's start.
    };

    OverlayGeometry(std::size_t vertexSize, std::initializer_list<Attribute> attributes, unsigned indexType);
    ~OverlayGeometry();
    OverlayGeometry(const OverlayGeometry&) = delete;
    OverlayGeometry& operator=(const OverlayGeometry&) = delete;

    // Replaces what is drawn and leaves the geometry bound for `Draw`.
    void Upload(const void* vertices, std::size_t vertexCount, const void* indices, std::size_t indexCount);
    void Draw(std::size_t firstIndex, std::size_t indexCount) const;  // one draw call
    static void Unbind();

private:
    unsigned _vao = 0;
    unsigned _vertices = 0;
    unsigned _indices = 0;
    std::size_t _vertexSize;
    unsigned _indexType;
    std::size_t _indexSize;
};

}  // namespace engine
