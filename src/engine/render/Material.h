#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/content/EnumInfo.h"
#include "engine/core/Color.h"

namespace engine {

template <class T>
class TypeInfo;
struct ContentAccess;

// How a material is shaded. Every kind keeps to what GLES 3.0 can run.
enum class ShaderKind {
    Lit,    // the directional light, ambient light, shadows and fog
    Unlit,  // flat colour and texture, fog only
    Ring,   // a flat disc filled clockwise from the top by "_Arc2" degrees, unlit
};

inline void Describe(EnumInfo<ShaderKind>& e) {
    e.Value("Lit", ShaderKind::Lit).Value("Unlit", ShaderKind::Unlit).Value("Ring", ShaderKind::Ring);
}

// The look of a surface: a shader, an optional texture and named properties. The game sets properties by
// the names its shaders read ("_Color", "_ColorDim", "_Arc2"); a name nobody reads is kept and ignored.
// A material is a value: a renderer owns its own copies, so changing one object's colour never
// changes another's. Also a data asset ("Material") for materials the game swaps in.
class Material {
public:
    static constexpr std::string_view kColor = "_Color";        // the main tint, white when unset
    static constexpr std::string_view kColorDim = "_ColorDim";  // the tint of the shaded side
    static constexpr std::string_view kArc = "_Arc2";           // degrees of a ring that are filled
    // 0..1: how far the main colour replaces a mesh's vertex colours (a hit flash, a dead body), 0 unset
    static constexpr std::string_view kSolid = "_Solid";

    ShaderKind Shader() const { return _shader; }
    void SetShader(ShaderKind shader) { _shader = shader; }
    const std::string& Texture() const { return _texture; }  // an image resource path, empty for none
    void SetTexture(std::string resourcePath) { _texture = std::move(resourcePath); }
    bool IsTransparent() const { return _transparent; }  // blended over what is behind it
    void SetTransparent(bool transparent) { _transparent = transparent; }

    // ---- Named properties --------------------------------------------------------------
    void SetColor(std::string_view name, const Color& color);
    Color GetColor(std::string_view name) const;  // white when never set
    bool HasColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 when never set
    bool HasFloat(std::string_view name) const;
    Color MainColor() const { return GetColor(kColor); }
    void SetMainColor(const Color& color) { SetColor(kColor, color); }

    const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }

    friend bool operator==(const Material&, const Material&) = default;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<Material>& t);

    ShaderKind _shader = ShaderKind::Lit;
    std::string _texture;
    bool _transparent = false;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
};

}  // namespace engine
