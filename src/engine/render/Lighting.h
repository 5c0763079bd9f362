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

// The scene's ambient light and fog. The renderer uses the first active one, or these defaults.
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

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<RenderEnvironment>& t);

    Color _ambientColor{0.35f, 0.38f, 0.5f, 1.f};
    bool _fog = false;
    Color _fogColor{0.08f, 0.09f, 0.16f, 1.f};
    float _fogStart = 30.f;  // m from the camera where fog begins
    float _fogEnd = 80.f;    // m where it hides everything [Limit: > _fogStart]
};

}  // namespace engine
