/*
 * Binds names to the private fields of the light and the environment, so that code working through
 * TypeInfo can reach them. The member pointers lead straight to the fields, past the setters.
 */
#include "engine/render/Lighting.h"

#include "engine/content/TypeInfo.h"

namespace engine {

// The quoted name is separate from the C++ member: renaming the member alone leaves the name seen
// through TypeInfo unchanged.
void DirectionalLight::Describe(TypeInfo<DirectionalLight>& t) {
    t.Field("_color", &DirectionalLight::_color)
        .Field("_intensity", &DirectionalLight::_intensity)
        .Field("_shadows", &DirectionalLight::_shadows)
        .Field("_shadowStrength", &DirectionalLight::_shadowStrength);
}

void RenderEnvironment::Describe(TypeInfo<RenderEnvironment>& t) {
    t.Field("_ambientColor", &RenderEnvironment::_ambientColor)
        .Field("_fog", &RenderEnvironment::_fog)
        .Field("_fogColor", &RenderEnvironment::_fogColor)
        .Field("_fogStart", &RenderEnvironment::_fogStart)
        .Field("_fogEnd", &RenderEnvironment::_fogEnd)
        .Field("_sky", &RenderEnvironment::_sky)
        .Field("_skyZenith", &RenderEnvironment::_skyZenith)
        .Field("_skyHorizon", &RenderEnvironment::_skyHorizon)
        .Field("_stars", &RenderEnvironment::_stars)
        .Field("_moonSize", &RenderEnvironment::_moonSize)
        .Field("_moonColor", &RenderEnvironment::_moonColor);
}

}  // namespace engine
