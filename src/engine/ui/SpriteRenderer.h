#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// A flat textured quad in the scene (progress rings, markers). It owns its material, so a value set on
// one ring ("_Arc2", the filled degrees of a ring-shaded one) never shows on another.
class SpriteRenderer : public Component {
public:
    SpriteRenderer();

    Material& GetMaterial() { return _material; }  // this renderer's own instance
    const Material& GetMaterial() const { return _material; }
    void SetMaterial(const Material& material) { _material = material; }  // copies a shared one in

    static void Describe(TypeInfo<SpriteRenderer>& t) { t.Field("material", &SpriteRenderer::_material); }

private:
    Material _material;
};

}  // namespace engine
