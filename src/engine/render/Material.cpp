/*
 * Keeps a material's named colours and floats in two separate maps, so one name can hold a value
 * in both. Reading an unset name gives a default and adds no entry.
 */
#include "engine/render/Material.h"

#include "engine/content/TypeInfo.h"

namespace engine {

void Material::Describe(TypeInfo<Material>& t) {
    t.Field("_shader", &Material::_shader)
        .Field("_texture", &Material::_texture)
        .Field("_transparent", &Material::_transparent)
        .Field("_colors", &Material::_colors)
        .Field("_floats", &Material::_floats);
}

// The map's transparent comparison lets find take the string_view directly; a std::string is built
// just when a name is first stored.
void Material::SetColor(std::string_view name, const Color& color) {
    auto found = _colors.find(name);
    if (found == _colors.end()) {
        _colors.emplace(std::string(name), color);
    } else {
        found->second = color;
    }
}

Color Material::GetColor(std::string_view name) const {
    auto found = _colors.find(name);
    return found == _colors.end() ? Color() : found->second;
}

// Tells an unset colour from one set to the default, which GetColor cannot. The two also differ
// under operator==, since it compares the map entries.
bool Material::HasColor(std::string_view name) const {
    return _colors.find(name) != _colors.end();
}

void Material::SetFloat(std::string_view name, float value) {
    auto found = _floats.find(name);
    if (found == _floats.end()) {
        _floats.emplace(std::string(name), value);
    } else {
        found->second = value;
    }
}

float Material::GetFloat(std::string_view name) const {
    auto found = _floats.find(name);
    return found == _floats.end() ? 0.f : found->second;
}

bool Material::HasFloat(std::string_view name) const {
    return _floats.find(name) != _floats.end();
}

}  // namespace engine
