/*
 * Bakes the parts of one model node into a single mesh, and converts between such a mesh and the
 * name that asks for it. ModelMeshName writes the model path, node and colour swaps into one
 * string; BakeModelMesh parses it back, loads the model and bakes the node. Each part is built as
 * a shape, placed relative to the node's pivot and appended with its colour on every vertex. The
 * uvs stay empty.
 */
#include "engine/render/ModelBaker.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/content/AssetLoader.h"
#include "engine/core/MathUtils.h"
#include "engine/render/ModelShapes.h"

namespace engine {

namespace {

// A full name looks like "Models/Vampire#Cape|red>blue": model path, node, then one marked swap
// per recolour. Names containing these characters themselves would not parse back correctly.
constexpr char kNodeMark = '#';
constexpr char kRecolorMark = '|';
constexpr char kRecolorArrow = '>';
constexpr float kLeastTwiceArea = 1e-12f;  // m^2: triangles smaller than this cover no pixel

// Where the part's own space lands in its node's space, and how its normals turn with it.
struct Placement {
    glm::mat3 linear{1.f};
    glm::mat3 normals{1.f};
    glm::vec3 offset{0.f};
    bool mirrored = false;
};

Placement PlacementOf(const ModelPart& part, const glm::vec3& pivot) {
    const glm::mat3 rotation = glm::mat3_cast(FromEulerDegrees(part.rotation));
    // A Box is made at its size already, so that its bevel stays in metres; mirroring it changes nothing.
    const glm::vec3 s = part.shape == ModelShape::Box ? glm::vec3(1.f) : part.scale;
    Placement placement;
    // Scale is applied first, then rotation, so a part stretches along its own axes.
    placement.linear = rotation * glm::mat3(s.x, 0.f, 0.f, 0.f, s.y, 0.f, 0.f, 0.f, s.z);
    // The cofactors of the scale: the inverse transpose up to its determinant, defined for a flat axis too.
    const float det = s.x * s.y * s.z;
    // Scale (2, 1, 1) gives (1, 2, 2), which is the inverse (0.5, 1, 1) times 2; the extra factor
    // goes when the normal is normalised. A flat scale (1, 0, 1) gives (0, 1, 0), where an inverse
    // would divide by zero.
    const glm::vec3 cofactors(s.y * s.z, s.x * s.z, s.x * s.y);
    // Mirroring by (-1, 1, 1) gives cofactors (1, -1, -1); the sign turns them into (-1, 1, 1), so
    // normals still point outwards.
    const float sign = det < 0.f ? -1.f : 1.f;
    placement.normals = rotation * glm::mat3(sign * cofactors.x, 0.f, 0.f, 0.f, sign * cofactors.y, 0.f, 0.f,
                                             0.f, sign * cofactors.z);
    placement.offset = part.position - pivot;
    placement.mirrored = det < 0.f;
    return placement;
}

glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.f ? v / length : glm::vec3(0.f, 1.f, 0.f);
}

void AddBakedVertex(MeshData& mesh, const glm::vec3& position, const glm::vec3& normal,
                    const glm::vec4& color) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.colors.push_back(color);
}

// Smooth parts share vertices and keep the shape's own normals; other parts get three vertices of
// their own per triangle, so that edges stay hard.
void AddPart(MeshData& mesh, const MeshData& shape, const Placement& placement, ModelShading shading,
             const glm::vec4& color) {
    std::vector<glm::vec3> placed(shape.positions.size());
    for (std::size_t v = 0; v < placed.size(); ++v) {
        placed[v] = placement.linear * shape.positions[v] + placement.offset;
    }
    // Taken before this part adds vertices: the shape's indices count from 0 and must be shifted
    // past the parts already in the mesh.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    if (shading == ModelShading::Smooth) {
        for (std::size_t v = 0; v < placed.size(); ++v) {
            AddBakedVertex(mesh, placed[v], Normalized(placement.normals * shape.normals[v]), color);
        }
    }
    for (std::size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
        std::uint32_t a = shape.indices[t], b = shape.indices[t + 1], c = shape.indices[t + 2];
        // A mirrored placement reverses the winding; swapping two corners restores it, and keeps
        // the face normal computed below pointing outwards.
        if (placement.mirrored) {
            std::swap(b, c);
        }
        const glm::vec3 face = glm::cross(placed[b] - placed[a], placed[c] - placed[a]);
        // Flat scales and shapes that close to a point can leave triangles with no area. Skipping
        // them also keeps a zero vector out of the normalize below.
        if (glm::length(face) < kLeastTwiceArea) {
            continue;
        }
        if (shading == ModelShading::Smooth) {
            mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + c});
            continue;
        }
        // The face comes from placed corners, so its normal already includes rotation and scale,
        // and placement.normals is not needed.
        const glm::vec3 normal = glm::normalize(face);
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        for (const std::uint32_t corner : {a, b, c}) {
            AddBakedVertex(mesh, placed[corner], normal, color);
        }
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
    }
}

}  // namespace

// A node that owns no parts gives an empty mesh.
MeshData BakeModelNode(const ModelData& model, int node, const std::vector<ModelRecolor>& recolor) {
    MeshData mesh;
    // Vertices are stored relative to the pivot, so the scene node sits at the pivot and its
    // rotation turns the parts about it.
    const glm::vec3 pivot = model.Pivot(node);
    for (std::size_t i = 0; i < model.Parts().size(); ++i) {
        if (model.PartNode(i) != node) {
            continue;
        }
        const ModelPart& part = model.Parts()[i];
        AddPart(mesh, MakeModelShape(part), PlacementOf(part, pivot), part.shading,
                model.PartColor(i, recolor));
    }
    return mesh;
}

// ---- Mesh names ---------------------------------------------------------------------------

std::string ModelMeshName(std::string_view model, std::string_view node,
                          const std::vector<ModelRecolor>& recolor) {
    // The root is written as an empty node name, so its mesh name without recolours ends in the
    // mark.
    std::string name = std::string(model) + kNodeMark + std::string(node);
    // Swaps are written in list order, so the same swaps in another order give a different name
    // and a separate mesh.
    for (const ModelRecolor& swap : recolor) {
        name += kRecolorMark + swap.from + kRecolorArrow + swap.to;
    }
    return name;
}

bool IsModelMeshName(std::string_view name) {
    return name.find(kNodeMark) != std::string_view::npos;
}

// The reverse of ModelMeshName; it expects a name that IsModelMeshName accepts.
ModelMeshRequest ParseModelMeshName(std::string_view name) {
    ModelMeshRequest request;
    const std::size_t mark = name.find(kNodeMark);
    request.model = std::string(name.substr(0, mark));
    std::string_view rest = name.substr(mark + 1);
    std::size_t cut = rest.find(kRecolorMark);
    request.node = std::string(rest.substr(0, cut));
    // For "Cape|red>blue|a>b" the first pass cuts out "red>blue"; the second finds no further
    // mark, takes "a>b" as the whole rest and ends the loop.
    while (cut != std::string_view::npos) {
        rest = rest.substr(cut + 1);
        cut = rest.find(kRecolorMark);
        const std::string_view swap = rest.substr(0, cut);
        const std::size_t arrow = swap.find(kRecolorArrow);
        request.recolor.push_back(
            {std::string(swap.substr(0, arrow)),
             arrow == std::string_view::npos ? "" : std::string(swap.substr(arrow + 1))});
    }
    return request;
}

ContentResult<MeshData> BakeModelMesh(std::string_view name) {
    const ModelMeshRequest request = ParseModelMeshName(name);
    auto model = LoadAsset<ModelData>(request.model);
    if (!model) {
        return model.Error();
    }
    const int node = model.Value()->NodeIndex(request.node);
    // kRoot is itself a valid result, so just values below it mean that the name was not found.
    if (node < ModelData::kRoot) {
        return ContentError{request.model, "", "the model has no node \"" + request.node + "\""};
    }
    return BakeModelNode(*model.Value(), node, request.recolor);
}

}  // namespace engine
