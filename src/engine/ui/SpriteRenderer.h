#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// A flat textured quad in the scene (progress rings, markers): one unit across on the node's x and y,
// scaled by the node, drawn while enabled and active in the tree, from either side. It owns its
// material, so a value set on one ring ("_Arc2", the filled degrees of a ring-shaded one) never shows
// on another. Per-frame callbacks it has none.
class SpriteRenderer : public LogicComponent {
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
