/*
 * Ties each render class to the name content files know it by, in two separate groups, components
 * and assets.
 */
#include "engine/render/RenderTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ModelData.h"
#include "engine/render/Palette.h"

namespace engine {

void RegisterRenderTypes() {
    RegisterComponentType<MeshRenderer>("MeshRenderer");
    RegisterComponentType<Model>("Model");
    RegisterComponentType<DirectionalLight>("DirectionalLight");
    RegisterComponentType<RenderEnvironment>("RenderEnvironment");
    RegisterAssetType<Material>("Material");
    RegisterAssetType<MeshData>("Mesh");
    // Not a clash with the component "Model" above: that one is registered as a component, this
    // one as an asset.
    RegisterAssetType<ModelData>("Model");
    RegisterAssetType<Palette>("Palette");
}

}  // namespace engine
