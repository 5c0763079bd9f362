/*
 * Turns a vertex list and a triangle index list into a Bullet collision shape. Setters replace the
 * geometry or the convex flag and ask for a rebuild, which comes back to MakeShape; it checks the
 * indices, then builds either a convex hull or a triangle mesh that owns its triangles.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BulletMath.h"

namespace engine {

namespace {

// Bullet's concave shape only points at its triangles; this one owns them too. The holder is the
// first base, so the triangles are made before the shape and outlive it.
struct TriangleHolder {
    std::unique_ptr<btTriangleMesh> triangles;
};

class OwnedMeshShape final : private TriangleHolder, public btBvhTriangleMeshShape {
public:
    // Bases are built in declaration order, so `triangles` is already filled when the shape's
    // constructor reads it.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : TriangleHolder{std::move(mesh)}, btBvhTriangleMeshShape(triangles.get(), true) {}
};

}  // namespace

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) {
    t.Base<Collider>()
        .Field("_vertices", &MeshCollider::_vertices)
        .Field("_indices", &MeshCollider::_indices)
        .Field("_convex", &MeshCollider::_convex);
}

void MeshCollider::SetTriangles(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // One rebuild after both lists are in place, so that new indices are not checked against old
    // vertices.
    RebuildShape();
}

void MeshCollider::SetConvex(bool convex) {
    if (_convex != convex) {
        _convex = convex;
        RebuildShape();
    }
}

// Returns null for geometry that cannot be used. The index checks come before the choice of shape,
// so a hull with bad indices is refused too.
std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& scale) const {
    if (_indices.empty() && _vertices.empty()) {
        return nullptr;  // no geometry yet: nothing to collide with, and nothing wrong
    }
    const std::string where = "Mesh collider on '" + GetNode().Name() + "': ";
    if (_indices.empty() || _indices.size() % 3 != 0) {
        LogError(where + "needs indices three per triangle, has " + std::to_string(_indices.size()) +
                 "; it stays out of the physics");
        return nullptr;
    }
    // With 8 vertices the valid indices are 0 to 7; the first one outside ends the check, so one
    // message is logged.
    for (std::size_t i = 0; i < _indices.size(); ++i) {
        if (_indices[i] < 0 || static_cast<std::size_t>(_indices[i]) >= _vertices.size()) {
            LogError(where + "index " + std::to_string(i) + " is " + std::to_string(_indices[i]) +
                     " but there are " + std::to_string(_vertices.size()) +
                     " vertices; it stays out of the physics");
            return nullptr;
        }
    }
    if (_convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& vertex : _vertices) {
            // The hull takes every vertex, indexed or not. `false` puts off the bounds, which are
            // computed once after the loop.
            hull->addPoint(ToBullet(vertex * scale), false);
        }
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (std::size_t i = 0; i < _indices.size(); i += 3) {
        // The scale is baked into the corners, so another scale needs another shape.
        mesh->addTriangle(ToBullet(_vertices[_indices[i]] * scale),
                          ToBullet(_vertices[_indices[i + 1]] * scale),
                          ToBullet(_vertices[_indices[i + 2]] * scale));
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

}  // namespace engine
