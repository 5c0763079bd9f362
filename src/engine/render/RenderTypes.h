#pragma once

namespace engine {

// Registers the render types for content: the MeshRenderer component and the Material data asset.
// Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine
