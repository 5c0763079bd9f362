/*
 * Checks mesh data without drawing it: the winding and normals of the built-in shapes, the
 * messages for malformed meshes, and blending by weight. The shape tests look a mesh up by name
 * and walk its triangles, while the others start from one small triangle that they spoil or
 * extend.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Primitives.h"

namespace {

using engine::MeshData;

// Every closed built-in shape is convex around its centre, so each face must turn away from it; the
// flat ones face their one side. A face wound the wrong way is culled and leaves a hole on screen.
struct ShapeCase {
    const char* name;
    glm::vec3 flatNormal;  // zero for the closed shapes
};

class BuiltinMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuiltinMeshTest, FacesWindOutwardsAndAgreeWithTheirNormals) {
    const MeshData* mesh = engine::FindBuiltinMesh(GetParam().name);
    ASSERT_NE(mesh, nullptr);
    // Must come before the loop, which uses the indices unchecked to reach into positions and
    // normals.
    EXPECT_EQ(mesh->Problem(), "");
    // An empty mesh would pass the loop without testing a single triangle.
    ASSERT_FALSE(mesh->indices.empty());
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
        const glm::vec3& a = mesh->positions[mesh->indices[i]];
        const glm::vec3& b = mesh->positions[mesh->indices[i + 1]];
        const glm::vec3& c = mesh->positions[mesh->indices[i + 2]];
        // The order of the corners sets the direction of this vector, and its length is twice the
        // triangle's area, so a collapsed triangle has no usable direction.
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-7f) {
            continue;  // the pole rows of a sphere meet in a point
        }
        // For a closed shape around the origin, the triangle's centroid already points away from
        // the centre.
        const glm::vec3 outward =
            GetParam().flatNormal == glm::vec3(0.f) ? (a + b + c) / 3.f : GetParam().flatNormal;
        ASSERT_GT(glm::dot(face, outward), 0.f) << GetParam().name << " triangle " << i / 3;
        ASSERT_GT(glm::dot(face, mesh->normals[mesh->indices[i]]), 0.f)
            << GetParam().name << " triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltinMeshTest,
                         ::testing::Values(ShapeCase{"Box", {}}, ShapeCase{"Sphere", {}},
                                           ShapeCase{"Capsule", {}}, ShapeCase{"Cylinder", {}},
                                           ShapeCase{"Cone", {}}, ShapeCase{"Plane", {0.f, 1.f, 0.f}},
                                           ShapeCase{"Quad", {0.f, 0.f, -1.f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The smallest valid mesh, with no normals or uvs. Its winding faces -z: (0,1,0) x (1,0,0) =
// (0,0,-1).
MeshData Triangle() {
    MeshData mesh;
    mesh.positions = {{0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 0.f, 0.f}};
    mesh.indices = {0, 1, 2};
    return mesh;
}

TEST(MeshDataTest, ABrokenMeshSaysWhatIsWrong) {
    struct Case {
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*spoil)(MeshData&);
        const char* says;
    };
    const Case cases[] = {
        {[](MeshData& m) { m.indices.push_back(0); }, "not a multiple of 3"},
        {[](MeshData& m) { m.indices[1] = 3; }, "indices/1 is 3 but there are 3 vertices"},
        {[](MeshData& m) { m.normals.resize(2); }, "normals has 2 entries for 3 vertices"},
        {[](MeshData& m) { m.uvs.resize(4); }, "uvs has 4 entries"},
        {[](MeshData& m) {
             m.blendShapes.push_back({"drink", {{0, 0, 1}}, {}});
         },
         "blendShapes/0/positionDeltas has 1 entries"},
    };
    for (const Case& each : cases) {
        // A fresh triangle per case, so the damage from one does not hide the message of the next.
        MeshData mesh = Triangle();
        each.spoil(mesh);
        EXPECT_NE(mesh.Problem().find(each.says), std::string::npos) << mesh.Problem();
    }
    // The untouched triangle has no problem, so each message above comes from its spoiling alone.
    EXPECT_EQ(Triangle().Problem(), "");
}

TEST(MeshDataTest, BlendShapesMoveVerticesByTheirWeight) {
    MeshData mesh = Triangle();
    mesh.blendShapes.push_back({"drink", {{0, 0, 2}, {0, 0, 0}, {0, 0, 0}}, {}});
    // Triangle has no normals, so they are derived here from the winding.
    mesh.ComputeNormalsIfMissing();

    EXPECT_FALSE(mesh.HasWeightsFor({}));
    EXPECT_FALSE(mesh.HasWeightsFor({0.f, 50.f})) << "a weight past the mesh's shapes is ignored";
    ASSERT_TRUE(mesh.HasWeightsFor({25.f}));
    const MeshData blended = mesh.Blended({25.f});
    // Weights are percentages: 25 of a 2 m shift along z moves the vertex by 0.5.
    EXPECT_EQ(blended.positions[0], glm::vec3(0.f, 0.f, 0.5f));
    EXPECT_EQ(blended.positions[1], mesh.positions[1]);
    // The shapes are baked into the positions, so the result cannot be blended a second time.
    EXPECT_TRUE(blended.blendShapes.empty());
    EXPECT_NEAR(glm::length(mesh.normals[0]), 1.f, 1e-6f);
    EXPECT_EQ(mesh.normals[0], glm::vec3(0.f, 0.f, -1.f))
        << "computed from the winding: towards a camera at -z";
}

}  // namespace
