#include "engine/navigation/NavMeshGeometry.h"

#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// Round shapes become a capsule of this many sides and rings: a navigation surface is a few
// centimetres coarse anyway, so a finer hull would only cost build time.
constexpr int kRoundSides = 12;
constexpr int kRoundRings = 6;  // even: the equator splits the two caps
constexpr float kMinExtent = 1e-3f;

glm::vec3 Corner(const glm::vec3& half, int index) {
    return {index & 1 ? half.x : -half.x, index & 2 ? half.y : -half.y, index & 4 ? half.z : -half.z};
}

// The corners of each face of a box, in the numbering of `Corner`.
constexpr int kBoxFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};

}  // namespace

bool NavMeshGeometry::AddCollider(const Collider& collider, bool walkable) {
    if (collider.IsTrigger() || collider.AttachedRigidBody() ||
        dynamic_cast<const CharacterController*>(&collider)) {
        return false;
    }
    const unsigned char area = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
    const glm::vec3 scale = collider.GetNode().LossyScale();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        AddBox(collider, glm::max(box->Size() * scale, glm::vec3(kMinExtent)) * 0.5f, area);
        return true;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        const float radius = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
        AddCapsule(collider, 1, std::max(radius, kMinExtent), 0.f, area);
        return true;
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axis = static_cast<int>(capsule->Direction());
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = std::max(capsule->Radius() * across, kMinExtent);
        const float straight = std::max(capsule->Height() * scale[axis] - 2.f * radius, 0.f);
        AddCapsule(collider, axis, radius, straight * 0.5f, area);
        return true;
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        return AddMesh(collider, mesh->Vertices(), mesh->Indices(), area);
    }
    return false;
}

int NavMeshGeometry::AddVertex(const glm::vec3& v) {
    if (vertices.empty()) {
        min = max = v;
    }
    min = glm::min(min, v);
    max = glm::max(max, v);
    vertices.insert(vertices.end(), {v.x, v.y, v.z});
    return VertexCount() - 1;
}

void NavMeshGeometry::AddTriangle(int a, int b, int c, unsigned char area) {
    triangles.insert(triangles.end(), {a, b, c});
    areas.push_back(area);
}

// Recast walks on a triangle only when its normal points up, so every face of a solid must face out.
void NavMeshGeometry::AddBox(const Collider& collider, const glm::vec3& halfExtents, unsigned char area) {
    const glm::vec3 center = collider.WorldCenter();
    const glm::quat rotation = collider.WorldRotation();
    const int first = VertexCount();
    for (int i = 0; i < 8; ++i) {
        AddVertex(center + rotation * Corner(halfExtents, i));
    }
    const std::size_t firstIndex = triangles.size();
    for (const auto& face : kBoxFaces) {
        AddTriangle(first + face[0], first + face[1], first + face[2], area);
        AddTriangle(first + face[0], first + face[2], first + face[3], area);
    }
    FaceOutwards(firstIndex, center);
}

void NavMeshGeometry::AddCapsule(const Collider& collider, int axis, float radius, float halfLength,
                                 unsigned char area) {
    const glm::vec3 center = collider.WorldCenter();
    const glm::quat rotation = collider.WorldRotation();
    // Local points have the capsule's axis along y; this turns them onto the collider's axis.
    const auto place = [&](float along, float x, float z) {
        glm::vec3 local(0.f);
        local[axis] = along;
        local[(axis + 1) % 3] = x;
        local[(axis + 2) % 3] = z;
        return AddVertex(center + rotation * local);
    };
    const int top = place(halfLength + radius, 0.f, 0.f);
    // Rings from the top pole to the bottom one; the equator comes twice, once per cap, and the band
    // between the two copies is the straight part.
    std::vector<int> ringStart;
    for (int ring = 1; ring < kRoundRings + 1; ++ring) {
        const int latitude = ring <= kRoundRings / 2 ? ring : ring - 1;
        const float polar = std::numbers::pi_v<float> * static_cast<float>(latitude) / kRoundRings;
        const float offset = ring <= kRoundRings / 2 ? halfLength : -halfLength;
        ringStart.push_back(VertexCount());
        for (int side = 0; side < kRoundSides; ++side) {
            const float azimuth = 2.f * std::numbers::pi_v<float> * static_cast<float>(side) / kRoundSides;
            place(offset + radius * std::cos(polar), radius * std::sin(polar) * std::cos(azimuth),
                  radius * std::sin(polar) * std::sin(azimuth));
        }
    }
    const int bottom = place(-halfLength - radius, 0.f, 0.f);
    const auto at = [&](std::size_t ring, int side) { return ringStart[ring] + side % kRoundSides; };
    const std::size_t firstIndex = triangles.size();
    for (int side = 0; side < kRoundSides; ++side) {
        AddTriangle(top, at(0, side + 1), at(0, side), area);
        for (std::size_t ring = 0; ring + 1 < ringStart.size(); ++ring) {
            AddTriangle(at(ring, side), at(ring, side + 1), at(ring + 1, side + 1), area);
            AddTriangle(at(ring, side), at(ring + 1, side + 1), at(ring + 1, side), area);
        }
        AddTriangle(bottom, at(ringStart.size() - 1, side), at(ringStart.size() - 1, side + 1), area);
    }
    FaceOutwards(firstIndex, center);
}

// Which way round a generated face is depends on how the shape's axis was mapped; for a convex shape
// the outward side is the one away from its centre.
void NavMeshGeometry::FaceOutwards(std::size_t firstIndex, const glm::vec3& center) {
    const auto vertex = [this](int i) {
        return glm::vec3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    };
    for (std::size_t t = firstIndex; t < triangles.size(); t += 3) {
        const glm::vec3 a = vertex(triangles[t]);
        const glm::vec3 b = vertex(triangles[t + 1]);
        const glm::vec3 c = vertex(triangles[t + 2]);
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.f - center) < 0.f) {
            std::swap(triangles[t + 1], triangles[t + 2]);
        }
    }
}

// A level mesh is taken as a sheet whichever way its author wound it: a triangle facing down is
// turned over, so that a floor is walkable either way.
bool NavMeshGeometry::AddMesh(const Collider& collider, const std::vector<glm::vec3>& meshVertices,
                              const std::vector<int>& indices, unsigned char area) {
    if (indices.empty() || indices.size() % 3 != 0) {
        return false;  // the physics has reported this mesh already and left it out too
    }
    const bool inRange = std::all_of(indices.begin(), indices.end(), [&](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < meshVertices.size();
    });
    if (!inRange) {
        return false;
    }
    const glm::vec3 center = collider.WorldCenter();
    const glm::quat rotation = collider.WorldRotation();
    const glm::vec3 scale = collider.GetNode().LossyScale();
    const int first = VertexCount();
    std::vector<glm::vec3> placed;
    placed.reserve(meshVertices.size());
    for (const glm::vec3& v : meshVertices) {
        placed.push_back(center + rotation * (v * scale));
        AddVertex(placed.back());
    }
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const glm::vec3& a = placed[indices[i]];
        const glm::vec3 normal = glm::cross(placed[indices[i + 1]] - a, placed[indices[i + 2]] - a);
        const bool facesDown = normal.y < 0.f;
        AddTriangle(first + indices[i], first + indices[facesDown ? i + 2 : i + 1],
                    first + indices[facesDown ? i + 1 : i + 2], area);
    }
    return true;
}

}  // namespace engine
