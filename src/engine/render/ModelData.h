#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/content/EnumInfo.h"
#include "engine/render/Palette.h"

namespace engine {

// The shapes a model is built of. The unit shapes have the sizes of the built-in meshes (Primitives.h).
enum class ModelShape { Box, Sphere, Capsule, Cylinder, Cone, Lathe, Extrude };

inline void Describe(EnumInfo<ModelShape>& e) {
    e.Value("Box", ModelShape::Box)
        .Value("Sphere", ModelShape::Sphere)
        .Value("Capsule", ModelShape::Capsule)
        .Value("Cylinder", ModelShape::Cylinder)
        .Value("Cone", ModelShape::Cone)
        .Value("Lathe", ModelShape::Lathe)
        .Value("Extrude", ModelShape::Extrude);
}

enum class ModelShading {
    Flat,    // one normal per triangle: the faceted low-poly look
    Smooth,  // normals of the curved surface, shared by its triangles
};

inline void Describe(EnumInfo<ModelShading>& e) {
    e.Value("Flat", ModelShading::Flat).Value("Smooth", ModelShading::Smooth);
}

// A pivot parts can turn about: the model builds a child node of this name there.
struct ModelNode {
    std::string name;         ///< Letters, digits and "_"; unique in the model.
    std::string parent;       ///< Another node's name, or empty for the model's root.
    glm::vec3 position{0.f};  ///< m, the pivot in model space (not relative to the parent).

    static void Describe(TypeInfo<ModelNode>& t);
};

// One shape of a model, placed in model space.
struct ModelPart {
    ModelShape shape = ModelShape::Box;
    std::string node;         ///< The node it moves with, or empty for the model's root.
    glm::vec3 position{0.f};  ///< m, in model space.
    glm::vec3 rotation{0.f};  ///< Euler degrees, as every rotation in content.
    glm::vec3 scale{1.f};     ///< Times the unit shape.
    float bevel = 0.f;        ///< m cut off every edge of a Box. [Limit: 0 .. under half its smallest side]
    std::string color;        ///< A palette colour's name.
    ModelShading shading = ModelShading::Flat;
    int segments = 0;                ///< Around the y axis; 0 for the shape's own default. [Limit: 3..64]
    std::vector<glm::vec2> profile;  ///< Lathe: (radius, height) points, turned about y. [Limit: >= 2 points]
    std::vector<glm::vec2> outline;  ///< Extrude: (x, y) corners of a simple polygon. [Limit: >= 3 points]
    float depth = 0.1f;              ///< Extrude: m along z, centred. [Limit: > 0]

    static void Describe(TypeInfo<ModelPart>& t);
};

// A colour swapped for another on one model instance: a skin.
struct ModelRecolor {
    std::string from;  ///< The palette colour the parts name.
    std::string to;    ///< The palette colour they are drawn in instead.

    friend bool operator==(const ModelRecolor&, const ModelRecolor&) = default;
    static void Describe(TypeInfo<ModelRecolor>& t);
};

// A model built from shapes ("Model" data asset): the renderer bakes its parts into one mesh per node
// with a colour per vertex, shared by every instance.
class ModelData {
public:
    static constexpr int kRoot = -1;  // the node index of the model's own root

    const Palette* GetPalette() const { return _palette.get(); }
    const std::string& PalettePath() const { return _palettePath; }
    const std::vector<ModelNode>& Nodes() const { return _nodes; }
    const std::vector<ModelPart>& Parts() const { return _parts; }

    // ---- Derived by Validate -------------------------------------------------------
    int NodeIndex(std::string_view name) const;  // kRoot for "", -2 for a name the model lacks
    int ParentOf(int node) const;                // kRoot for a top-level node
    glm::vec3 Pivot(int node) const;             // model space; the origin for kRoot
    int PartNode(std::size_t part) const;        // the node part `part` moves with
    bool HasParts(int node) const;
    // The parts' colours as drawn: (red, green, blue, emissive), magenta for a name the palette lacks.
    glm::vec4 PartColor(std::size_t part, const std::vector<ModelRecolor>& recolor) const;
    static int DefaultSegments(ModelShape shape);

    // Refuses what cannot be built (a node without a usable name or parent, a part on a node the model
    // lacks, a bevel, segment count, profile, outline or depth out of its limits). A colour the palette
    // lacks is an error in the log, not a refusal: that part is drawn magenta and the rest as authored.
    bool Validate(ReadContext& context);

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<ModelData>& t);
    bool ValidateNodes(ReadContext& context);
    bool ValidatePart(ReadContext& context, std::size_t index);
    void ResolveColors(const ReadContext& context);

    std::string _palettePath;  // a resource path, as the format writes it: no asset reference object
    std::shared_ptr<const Palette> _palette;
    std::vector<ModelNode> _nodes;
    std::vector<ModelPart> _parts;
    std::vector<int> _parents;       // per node
    std::vector<int> _partNodes;     // per part
    std::vector<glm::vec4> _colors;  // per part, as the palette gives them
};

}  // namespace engine
