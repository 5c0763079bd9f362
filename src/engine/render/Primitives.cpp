#include "engine/render/Primitives.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kArcRings = 8;   // per quarter circle of a sphere or capsule end
constexpr float kRadius = 0.5f;

// One ring of a shape turned about the y axis: its radius, its height and the outward normal's
// radial and vertical parts there.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

std::uint32_t AddVertex(MeshData& mesh, const glm::vec3& position, const glm::vec3& normal,
                        const glm::vec2& uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The surface through the profile rings, bottom to top; the seam column is doubled for the uvs.
void AddLathe(MeshData& mesh, const std::vector<ProfilePoint>& profile) {
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (std::size_t ring = 0; ring < profile.size(); ++ring) {
        const ProfilePoint& p = profile[ring];
        for (int s = 0; s <= kSegments; ++s) {
            const float angle = 2.f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
            const float c = std::cos(angle);
            const float n = std::sin(angle);
            AddVertex(mesh, {p.radius * c, p.y, p.radius * n},
                      glm::normalize(glm::vec3(p.normalRadial * c, p.normalY, p.normalRadial * n)),
                      {static_cast<float>(s) / kSegments,
                       static_cast<float>(ring) / static_cast<float>(profile.size() - 1)});
        }
    }
    const std::uint32_t columns = kSegments + 1;
    for (std::uint32_t ring = 0; ring + 1 < profile.size(); ++ring) {
        for (std::uint32_t s = 0; s < kSegments; ++s) {
            const std::uint32_t a = first + ring * columns + s;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + columns;
            const std::uint32_t d = c + 1;
            AddTriangle(mesh, a, c, b);
            AddTriangle(mesh, b, c, d);
        }
    }
}

// A flat disc at height y facing up or down.
void AddCap(MeshData& mesh, float y, bool facingUp) {
    const glm::vec3 normal(0.f, facingUp ? 1.f : -1.f, 0.f);
    const std::uint32_t centre = AddVertex(mesh, {0.f, y, 0.f}, normal, {0.5f, 0.5f});
    for (int s = 0; s <= kSegments; ++s) {
        const float angle = 2.f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
        AddVertex(mesh, {kRadius * std::cos(angle), y, kRadius * std::sin(angle)}, normal,
                  {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (std::uint32_t s = 0; s < kSegments; ++s) {
        const std::uint32_t q0 = centre + 1 + s;
        if (facingUp) {
            AddTriangle(mesh, centre, q0 + 1, q0);
        } else {
            AddTriangle(mesh, centre, q0, q0 + 1);
        }
    }
}

// Quarter-circle rings of a sphere end around height `centreY`, from angle `from` to `to` (0 = bottom pole).
void AddArc(std::vector<ProfilePoint>& profile, float centreY, float from, float to) {
    for (int i = 0; i <= kArcRings; ++i) {
        const float phi = from + (to - from) * static_cast<float>(i) / kArcRings;
        profile.push_back(
            {kRadius * std::sin(phi), centreY - kRadius * std::cos(phi), std::sin(phi), -std::cos(phi)});
    }
}

// A flat square through four corners given counter-clockwise seen from the side `normal` points to.
void AddSquare(MeshData& mesh, const glm::vec3 (&corners)[4], const glm::vec3& normal) {
    static constexpr glm::vec2 kUvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = AddVertex(mesh, corners[i], normal, kUvs[i]);
    }
    AddTriangle(mesh, v[0], v[2], v[1]);
    AddTriangle(mesh, v[0], v[3], v[2]);
}

}  // namespace

MeshData MakeBox() {
    // Each face by its normal and two edge directions u, v with v x u = normal, so that the corners
    // c - u - v, c + u - v, c + u + v, c - u + v go counter-clockwise seen from outside.
    struct Face {
        glm::vec3 normal, u, v;
    };
    static constexpr Face kFaces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    MeshData mesh;
    for (const Face& face : kFaces) {
        const glm::vec3 c = face.normal * 0.5f;
        const glm::vec3 u = face.u * 0.5f;
        const glm::vec3 v = face.v * 0.5f;
        AddSquare(mesh, {c - u - v, c + u - v, c + u + v, c - u + v}, face.normal);
    }
    return mesh;
}

MeshData MakeSphere() {
    std::vector<ProfilePoint> profile;
    AddArc(profile, 0.f, 0.f, std::numbers::pi_v<float>);
    MeshData mesh;
    AddLathe(mesh, profile);
    return mesh;
}

MeshData MakeCapsule() {
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.f;
    std::vector<ProfilePoint> profile;
    AddArc(profile, -0.5f, 0.f, kHalfPi);
    AddArc(profile, 0.5f, kHalfPi, 2.f * kHalfPi);
    MeshData mesh;
    AddLathe(mesh, profile);
    return mesh;
}

MeshData MakeCylinder() {
    MeshData mesh;
    AddLathe(mesh, {{kRadius, -1.f, 1.f, 0.f}, {kRadius, 1.f, 1.f, 0.f}});
    AddCap(mesh, -1.f, false);
    AddCap(mesh, 1.f, true);
    return mesh;
}

MeshData MakeCone() {
    // The side leans in by half a unit over one unit of height; its normal leans up by as much.
    const glm::vec2 slope = glm::normalize(glm::vec2(1.f, kRadius));
    MeshData mesh;
    AddLathe(mesh, {{kRadius, -0.5f, slope.x, slope.y}, {0.f, 0.5f, slope.x, slope.y}});
    AddCap(mesh, -0.5f, false);
    return mesh;
}

MeshData MakePlane() {
    MeshData mesh;
    AddSquare(mesh, {{-0.5f, 0.f, -0.5f}, {0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, {-0.5f, 0.f, 0.5f}},
              {0.f, 1.f, 0.f});
    return mesh;
}

MeshData MakeQuad() {
    MeshData mesh;
    AddSquare(mesh, {{-0.5f, -0.5f, 0.f}, {0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {-0.5f, 0.5f, 0.f}},
              {0.f, 0.f, -1.f});
    return mesh;
}

const MeshData* FindBuiltinMesh(std::string_view name) {
    static const std::map<std::string, MeshData, std::less<>> kBuiltins = {
        {"Box", MakeBox()},           {"Sphere", MakeSphere()}, {"Capsule", MakeCapsule()},
        {"Cylinder", MakeCylinder()}, {"Cone", MakeCone()},     {"Plane", MakePlane()},
        {"Quad", MakeQuad()},
    };
    auto found = kBuiltins.find(name);
    return found == kBuiltins.end() ? nullptr : &found->second;
}

}  // namespace engine
