#pragma once

namespace engine {

// Registers the render types for content: the MeshRenderer, DirectionalLight and RenderEnvironment
// components and the Material and Mesh data assets.
// Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine
