#pragma once

#include <map>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A textured quad in the scene (progress rings, markers) with its own set of material values: each
// renderer is its own material instance, so a value set on one ring never shows on another.
// Floats a shader reads by name ("_Arc2" is the filled arc of a ring, in degrees) start at 0.
class SpriteRenderer : public Component {
public:
    std::string sprite;  ///< Resource path of the texture; empty: plain colour.
    Color color;         ///< Tint.

    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return _floats.contains(name); }
    const std::map<std::string, float>& Floats() const { return _floats; }

    static void Describe(TypeInfo<SpriteRenderer>& t) {
        t.Field("sprite", &SpriteRenderer::sprite)
            .Field("color", &SpriteRenderer::color)
            .Field("floats", &SpriteRenderer::_floats);
    }

private:
    std::map<std::string, float> _floats;
};

}  // namespace engine
