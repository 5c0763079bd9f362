#pragma once

namespace engine {

// Registers the render types for content: the MeshRenderer, Model, DirectionalLight and
// RenderEnvironment components and the Material, Mesh, Model and Palette data assets.
// Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine
