#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeInfo;
struct ContentAccess;

// The sun (or moon): light along the node's forward direction, with shadows. The renderer uses the
// first active one; with none the scene gets a soft light from above and behind the camera.
class DirectionalLight : public LogicComponent {
public:
    const Color& LightColor() const { return _color; }
    void SetLightColor(const Color& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    bool CastsShadows() const { return _shadows; }
    void SetCastShadows(bool shadows) { _shadows = shadows; }
    float ShadowStrength() const { return _shadowStrength; }  // 0 none .. 1 full dark

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<DirectionalLight>& t);

    Color _color{1.f, 0.95f, 0.85f, 1.f};
    float _intensity = 1.f;  // [Limit: >= 0]
    bool _shadows = true;
    float _shadowStrength = 0.6f;  // [Limit: 0 .. 1]
};

// The scene's ambient light, fog and sky. The renderer uses the first active one, or these defaults.
// With a sky, the picture behind everything is a gradient from the horizon's colour up to the zenith's,
// with stars and a moon disc where the first directional light comes from; without one, it is the
// camera's clear colour. Fog fades things into its own colour, so a fog colour matching the horizon
// lets the far ground melt into the sky.
class RenderEnvironment : public LogicComponent {
public:
    const Color& AmbientColor() const { return _ambientColor; }
    void SetAmbientColor(const Color& color) { _ambientColor = color; }
    bool HasFog() const { return _fog; }
    void SetFog(bool fog) { _fog = fog; }
    const Color& FogColor() const { return _fogColor; }
    float FogStart() const { return _fogStart; }
    float FogEnd() const { return _fogEnd; }
    void SetFogRange(float start, float end) {
        _fogStart = start;
        _fogEnd = end;
    }
    bool HasSky() const { return _sky; }
    void SetSky(bool sky) { _sky = sky; }
    const Color& SkyZenith() const { return _skyZenith; }
    const Color& SkyHorizon() const { return _skyHorizon; }
    void SetSkyColors(const Color& zenith, const Color& horizon) {
        _skyZenith = zenith;
        _skyHorizon = horizon;
    }
    float Stars() const { return _stars; }
    float MoonSize() const { return _moonSize; }
    const Color& MoonColor() const { return _moonColor; }
    void SetMoon(float degreesAcross, const Color& color) {
        _moonSize = degreesAcross;
        _moonColor = color;
    }

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<RenderEnvironment>& t);

    Color _ambientColor{0.35f, 0.38f, 0.5f, 1.f};
    bool _fog = false;
    Color _fogColor{0.08f, 0.09f, 0.16f, 1.f};
    float _fogStart = 30.f;  // m from the camera where fog begins
    float _fogEnd = 80.f;    // m where it hides everything [Limit: > _fogStart]
    bool _sky = false;
    Color _skyZenith{0.04f, 0.05f, 0.12f, 1.f};   // straight up
    Color _skyHorizon{0.08f, 0.09f, 0.16f, 1.f};  // at the horizon and below it
    float _stars = 0.f;     // share of the sky's little cells holding a star [Limit: 0 .. 1]
    float _moonSize = 0.f;  // degrees across the moon's disc; 0 for none [Limit: 0 .. 90]
    Color _moonColor{0.9f, 0.92f, 1.f, 1.f};
};

}  // namespace engine
