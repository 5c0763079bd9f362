/*
 * Looks up named colours and checks a palette's entries, stopping at the first bad one. Validate
 * leans on the other two functions: IsModelName for the characters and Find for duplicates.
 */
#include "engine/render/Palette.h"

#include <algorithm>
#include <cctype>

#include "engine/content/ReadContext.h"
#include "engine/content/TypeInfo.h"

namespace engine {

void PaletteColor::Describe(TypeInfo<PaletteColor>& t) {
    t.Field("name", &PaletteColor::name)
        .Field("color", &PaletteColor::color)
        .Field("emissive", &PaletteColor::emissive);
}

void Palette::Describe(TypeInfo<Palette>& t) {
    t.Field("colors", &Palette::_colors);
}

bool IsModelName(std::string_view name) {
    // `all_of` is true for an empty range, hence the separate test. The cast matters because
    // `isalnum` is undefined for negative char values.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

const PaletteColor* Palette::Find(std::string_view name) const {
    auto found = std::find_if(_colors.begin(), _colors.end(),
                              [name](const PaletteColor& each) { return each.name == name; });
    return found == _colors.end() ? nullptr : &*found;
}

bool Palette::Validate(ReadContext& context) {
    ReadContext::Scope colors(context, "colors");
    for (std::size_t i = 0; i < _colors.size(); ++i) {
        ReadContext::Scope entry(context, i);
        const PaletteColor& color = _colors[i];
        if (!IsModelName(color.name)) {
            ReadContext::Scope field(context, "name");
            return context.Fail("expected a colour name of letters, digits and \"_\", got \"" + color.name +
                                "\"");
        }
        // Find returns the first entry of a name, so a later duplicate gets another entry's
        // address: for names a, b, a this fails at index 2.
        if (Find(color.name) != &color) {
            ReadContext::Scope field(context, "name");
            return context.Fail("the colour \"" + color.name + "\" is named twice");
        }
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(color.emissive >= 0.f && color.emissive <= 1.f)) {
            ReadContext::Scope field(context, "emissive");
            return context.Fail("expected an emissive amount in 0..1, got " + std::to_string(color.emissive));
        }
    }
    return true;
}

}  // namespace engine
