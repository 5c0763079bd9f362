#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

template <class T>
class TypeInfo;
class ReadContext;
struct ContentAccess;

// One named colour every model may paint a part with.
struct PaletteColor {
    std::string name;    ///< What models call it: letters, digits and "_" only.
    Color color;         ///< Its colour in full light.
    float emissive = 0;  ///< How much it glows: 1 is drawn at full colour whatever the light. [Limit: 0..1]

    static void Describe(TypeInfo<PaletteColor>& t);
};

// The shared colours of the look ("Palette" data asset): models name their parts' colours from it, so
// a colour tuned here changes every model that uses it.
class Palette {
public:
    const PaletteColor* Find(std::string_view name) const;  // null for a name it lacks
    const std::vector<PaletteColor>& Colors() const { return _colors; }

    // Refuses an empty or duplicate name, a name with other characters than letters, digits and "_",
    // and an emissive amount outside 0..1.
    bool Validate(ReadContext& context);

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<Palette>& t);

    std::vector<PaletteColor> _colors;
};

// True for a name content may give a palette colour or a model node: letters, digits and "_". Those
// names end up inside the renderer's mesh names, where other characters separate the parts.
bool IsModelName(std::string_view name);

}  // namespace engine
