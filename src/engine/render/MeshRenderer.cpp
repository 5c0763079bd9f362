/*
 * Stores what a node draws: a mesh name, materials and blend-shape weights. Both lists grow when
 * written past their end, while FindMaterial and GetBlendShapeWeight leave them as they are.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/TypeInfo.h"

namespace engine {

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.Field("_mesh", &MeshRenderer::_mesh)
        .Field("_materials", &MeshRenderer::_materials)
        .Field("_blendShapeWeights", &MeshRenderer::_blendShapeWeights)
        .Field("_castShadows", &MeshRenderer::_castShadows)
        .Field("_receiveShadows", &MeshRenderer::_receiveShadows);
}

// Asking for index 2 of an empty list creates three default materials. Growing may move the
// vector's storage, so a reference from an earlier call must not be kept across it.
Material& MeshRenderer::GetMaterial(std::size_t index) {
    if (index >= _materials.size()) {
        _materials.resize(index + 1);
    }
    return _materials[index];
}

const Material* MeshRenderer::FindMaterial(std::size_t index) const {
    return index < _materials.size() ? &_materials[index] : nullptr;
}

void MeshRenderer::SetMaterial(const Material& material, std::size_t index) {
    GetMaterial(index) = material;
}

float MeshRenderer::GetBlendShapeWeight(std::size_t index) const {
    return index < _blendShapeWeights.size() ? _blendShapeWeights[index] : 0.f;
}

void MeshRenderer::SetBlendShapeWeight(std::size_t index, float weight) {
    if (index >= _blendShapeWeights.size()) {
        // Skipped indices get weight 0, the same value GetBlendShapeWeight reports past the end.
        _blendShapeWeights.resize(index + 1, 0.f);
    }
    _blendShapeWeights[index] = weight;
}

}  // namespace engine
