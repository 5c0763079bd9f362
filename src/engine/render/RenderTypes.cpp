#include "engine/render/RenderTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void RegisterRenderTypes() {
    RegisterComponentType<MeshRenderer>("MeshRenderer");
    RegisterComponentType<DirectionalLight>("DirectionalLight");
    RegisterComponentType<RenderEnvironment>("RenderEnvironment");
    RegisterAssetType<Material>("Material");
    RegisterAssetType<MeshData>("Mesh");
}

}  // namespace engine
