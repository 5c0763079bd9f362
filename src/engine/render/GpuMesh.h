#pragma once

#include <cstddef>

namespace engine {

struct InstanceData;
struct MeshData;

// A mesh in GL buffers with an instance buffer beside it, drawn many times in one call. Needs a
// current GL context for its whole life.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Update(const MeshData& mesh);  // new vertices of the same layout (blend shapes)
    void Draw(const InstanceData* instances, std::size_t count) const;  // one draw call
    std::size_t TriangleCount() const { return _indexCount / 3; }

private:
    void Upload(const MeshData& mesh);

    unsigned _vao = 0;
    unsigned _vertices = 0;
    unsigned _indices = 0;
    unsigned _instances = 0;
    mutable std::size_t _instanceCapacity = 0;
    int _indexCount = 0;
};

}  // namespace engine
