#include "engine/ui/SpriteRenderer.h"

namespace engine {

// Sprites are seen flat and usually have soft edges: unlit and blended unless content says otherwise.
SpriteRenderer::SpriteRenderer() {
    _material.SetShader(ShaderKind::Unlit);
    _material.SetTransparent(true);
}

}  // namespace engine
