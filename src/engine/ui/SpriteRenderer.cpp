#include "engine/ui/SpriteRenderer.h"

namespace engine {

float SpriteRenderer::GetFloat(const std::string& name) const {
    const auto found = _floats.find(name);
    return found == _floats.end() ? 0.f : found->second;
}

}  // namespace engine
