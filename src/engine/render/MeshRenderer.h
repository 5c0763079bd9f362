#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Draws a mesh at its node with one material per sub-mesh. The mesh is a built-in shape ("Box",
// "Sphere", "Capsule", "Cylinder", "Cone", "Plane", each one unit across) or the resource path of a
// mesh in content. Drawn while enabled and active in the tree; per-frame callbacks it has none.
//
// The renderer owns its materials: `GetMaterial` hands out this renderer's own copy, so a colour set
// on one cow never tints the herd. `SetMaterial` copies a shared material (a data asset) in.
class MeshRenderer : public LogicComponent {
public:
    static constexpr const char* kBox = "Box";
    static constexpr const char* kSphere = "Sphere";
    static constexpr const char* kCapsule = "Capsule";
    static constexpr const char* kCylinder = "Cylinder";
    static constexpr const char* kCone = "Cone";
    static constexpr const char* kPlane = "Plane";

    const std::string& Mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }

    // ---- Materials -----------------------------------------------------------------
    std::size_t MaterialCount() const { return _materials.size(); }
    Material& GetMaterial(std::size_t index = 0);  // grows the list with default materials up to index
    const Material* FindMaterial(std::size_t index = 0) const;  // null past the end
    void SetMaterial(const Material& material, std::size_t index = 0);
    const std::vector<Material>& Materials() const { return _materials; }
    void SetMaterials(std::vector<Material> materials) { _materials = std::move(materials); }

    // ---- Blend shapes --------------------------------------------------------------
    // Weights by blend-shape index, 0 (the base shape) to 100 (the whole target shape). A mesh without
    // that shape ignores the weight, so game code may set it before the mesh is known.
    float GetBlendShapeWeight(std::size_t index) const;
    void SetBlendShapeWeight(std::size_t index, float weight);
    const std::vector<float>& BlendShapeWeights() const { return _blendShapeWeights; }

    // ---- Shadows -------------------------------------------------------------------
    bool CastsShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }
    bool ReceivesShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool receive) { _receiveShadows = receive; }

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<MeshRenderer>& t);

    std::string _mesh = kBox;
    std::vector<Material> _materials;
    std::vector<float> _blendShapeWeights;
    bool _castShadows = true;
    bool _receiveShadows = true;
};

}  // namespace engine
