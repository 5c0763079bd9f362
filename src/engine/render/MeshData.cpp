/*
 * Checks mesh data, fills in missing normals and applies blend shapes on the CPU. The other
 * methods index the arrays without bounds checks, so a mesh should have passed Problem first.
 * Blended leaves its source untouched and returns a copy with the shapes worked in, while
 * ComputeNormalsIfMissing changes the mesh in place.
 */
#include "engine/render/MeshData.h"

#include <glm/geometric.hpp>

#include "engine/content/TypeInfo.h"

namespace engine {

void BlendShape::Describe(TypeInfo<BlendShape>& t) {
    t.Field("name", &BlendShape::name)
        .Field("positionDeltas", &BlendShape::positionDeltas)
        .Field("normalDeltas", &BlendShape::normalDeltas);
}

void MeshData::Describe(TypeInfo<MeshData>& t) {
    t.Field("positions", &MeshData::positions)
        .Field("normals", &MeshData::normals)
        .Field("uvs", &MeshData::uvs)
        .Field("colors", &MeshData::colors)
        .Field("indices", &MeshData::indices)
        .Field("blendShapes", &MeshData::blendShapes);
}

namespace {

// Zero entries pass because the array is optional; otherwise there must be exactly one per vertex.
// For 4 vertices, 0 and 4 are fine and 3 is reported.
std::string CountProblem(const char* what, std::size_t count, std::size_t vertices) {
    if (count == 0 || count == vertices) {
        return {};
    }
    return std::string(what) + " has " + std::to_string(count) + " entries for " + std::to_string(vertices) +
           " vertices";
}

}  // namespace

// Returns the first problem found, with the path of the offending entry where there is one.
std::string MeshData::Problem() const {
    const std::size_t vertices = positions.size();
    if (indices.size() % 3 != 0) {
        return "indices hold " + std::to_string(indices.size()) + " entries, not a multiple of 3";
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // With 4 vertices the highest valid index is 3; with no vertices any index is a problem.
        if (indices[i] >= vertices) {
            return "indices/" + std::to_string(i) + " is " + std::to_string(indices[i]) + " but there are " +
                   std::to_string(vertices) + " vertices";
        }
    }
    std::string problem = CountProblem("normals", normals.size(), vertices);
    if (problem.empty()) {
        problem = CountProblem("uvs", uvs.size(), vertices);
    }
    if (problem.empty()) {
        problem = CountProblem("colors", colors.size(), vertices);
    }
    for (std::size_t s = 0; problem.empty() && s < blendShapes.size(); ++s) {
        const BlendShape& shape = blendShapes[s];
        const std::string where = "blendShapes/" + std::to_string(s);
        // Position deltas are not optional: Blended reads one for each vertex, so an empty list
        // fails here unless the mesh has no vertices.
        if (shape.positionDeltas.size() != vertices) {
            problem = where + "/positionDeltas has " + std::to_string(shape.positionDeltas.size()) +
                      " entries for " + std::to_string(vertices) + " vertices";
        } else {
            problem = CountProblem((where + "/normalDeltas").c_str(), shape.normalDeltas.size(), vertices);
        }
    }
    return problem;
}

void MeshData::ComputeNormalsIfMissing() {
    if (!normals.empty()) {
        return;
    }
    normals.assign(positions.size(), glm::vec3(0.f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        // The cross product is left unnormalised on purpose: its length is twice the triangle's
        // area, so larger faces weigh more in a shared vertex. Right-angled legs of 2 and 1 give
        // length 2, legs of 1 and 1 give 1.
        const glm::vec3 face = glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
        for (std::size_t k = 0; k < 3; ++k) {
            normals[indices[i + k]] += face;
        }
    }
    for (glm::vec3& normal : normals) {
        const float length = glm::length(normal);
        // A vertex used by no triangle, or whose faces cancel out, has a zero sum; it gets an
        // upward normal instead of a division by zero.
        normal = length > 0.f ? normal / length : glm::vec3(0.f, 1.f, 0.f);
    }
}

bool MeshData::HasWeightsFor(const std::vector<float>& weights) const {
    // Weights past the last shape are ignored, as they are in Blended.
    for (std::size_t s = 0; s < blendShapes.size() && s < weights.size(); ++s) {
        if (weights[s] != 0.f) {
            return true;
        }
    }
    return false;
}

MeshData MeshData::Blended(const std::vector<float>& weights) const {
    MeshData blended = *this;
    // The result has its shapes already applied, so keeping them would allow applying them twice.
    // The loop below reads the shapes of this mesh, not of the copy.
    blended.blendShapes.clear();
    for (std::size_t s = 0; s < blendShapes.size() && s < weights.size(); ++s) {
        // A weight of 50 moves a vertex by half its delta. Shapes add up, so two at 50 contribute
        // half of each.
        const float amount = weights[s] / 100.f;
        const BlendShape& shape = blendShapes[s];
        for (std::size_t v = 0; v < blended.positions.size(); ++v) {
            blended.positions[v] += shape.positionDeltas[v] * amount;
            if (!shape.normalDeltas.empty() && !blended.normals.empty()) {
                blended.normals[v] += shape.normalDeltas[v] * amount;
            }
        }
    }
    // Added deltas change a normal's length, so unit length is restored once after the last shape.
    for (glm::vec3& normal : blended.normals) {
        const float length = glm::length(normal);
        normal = length > 0.f ? normal / length : glm::vec3(0.f, 1.f, 0.f);
    }
    return blended;
}

}  // namespace engine
