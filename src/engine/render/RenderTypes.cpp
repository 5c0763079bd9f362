#include "engine/render/RenderTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void RegisterRenderTypes() {
    RegisterComponentType<MeshRenderer>("MeshRenderer");
    RegisterAssetType<Material>("Material");
}

}  // namespace engine
