#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;

// The triangles a navigation surface is built from, in world space, each with a Recast area id:
// walkable ground (Recast's walkable area) or a solid that blocks but is never walked on (null area).
struct NavMeshGeometry {
    std::vector<float> vertices;       // x, y, z per vertex
    std::vector<int> triangles;        // three vertex indices per triangle
    std::vector<unsigned char> areas;  // one per triangle
    glm::vec3 min{0.f};
    glm::vec3 max{0.f};

    bool Empty() const { return areas.empty(); }
    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(areas.size()); }

    // Adds a collider's shape as the physics has it. Triggers and colliders that move with a rigid
    // body or a character controller are left out: the surface is baked once and would be wrong the
    // moment they moved. Returns whether the collider gave any triangles.
    bool AddCollider(const Collider& collider, bool walkable);

private:
    int AddVertex(const glm::vec3& v);
    void AddTriangle(int a, int b, int c, unsigned char area);
    void AddBox(const Collider& collider, const glm::vec3& halfExtents, unsigned char area);
    void AddCapsule(const Collider& collider, int axis, float radius, float halfLength, unsigned char area);
    bool AddMesh(const Collider& collider, const std::vector<glm::vec3>& vertices,
                 const std::vector<int>& indices, unsigned char area);
    void FaceOutwards(std::size_t firstIndex, const glm::vec3& center);
};

}  // namespace engine
