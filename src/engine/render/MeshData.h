#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

template <class T>
class TypeInfo;
struct ContentAccess;

// One target shape of a mesh: how far each vertex moves at full weight (100).
struct BlendShape {
    std::string name;                       ///< What content and the game call it.
    std::vector<glm::vec3> positionDeltas;  ///< One per vertex, in mesh space.
    std::vector<glm::vec3> normalDeltas;    ///< One per vertex, or empty for none.

    static void Describe(TypeInfo<BlendShape>& t);
};

// Triangles in mesh space, as built-in shapes make them and as the "Mesh" data asset holds them.
// Front faces wind clockwise seen from outside (the normal of a, b, c is (b - a) x (c - a)).
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  ///< One per vertex, or empty to have them computed.
    std::vector<glm::vec2> uvs;      ///< One per vertex, or empty for (0, 0) everywhere.
    // One per vertex, or empty for white: (red, green, blue, emissive 0..1). The material's colours
    // multiply it; an emissive vertex is drawn at its full colour whatever the light.
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;  ///< Three per triangle.
    std::vector<BlendShape> blendShapes;

    // What is wrong with the mesh, or empty: counts that do not match, indices past the vertices.
    std::string Problem() const;
    // Fills `normals` from the faces when content gave none.
    void ComputeNormalsIfMissing();
    // The mesh with its blend shapes applied at `weights` (0..100 per shape; missing ones are 0).
    MeshData Blended(const std::vector<float>& weights) const;
    bool HasWeightsFor(const std::vector<float>& weights) const;  // some shape here has a nonzero weight

    static void Describe(TypeInfo<MeshData>& t);
};

}  // namespace engine
