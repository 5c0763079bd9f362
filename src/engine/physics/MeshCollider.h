#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A shape from triangles in the node's own space: level geometry given in code or in content
// (`_vertices`, and `_indices` three per triangle). A concave mesh is static only (it cannot join a
// dynamic body and is refused there with a message); a `Convex` one is the hull of its vertices and can
// move like any other shape.
class MeshCollider : public Collider {
public:
    // ---- Geometry ------------------------------------------------------------------
    void SetTriangles(std::vector<glm::vec3> vertices, std::vector<int> indices);  // takes effect at once
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    bool IsConvex() const { return _convex; }
    void SetConvex(bool convex);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
    bool CanBeDynamic() const override { return _convex; }

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<MeshCollider>& t);

    std::vector<glm::vec3> _vertices;
    std::vector<int> _indices;
    bool _convex = false;
};

}  // namespace engine
