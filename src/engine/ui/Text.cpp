/*
 * Lays a label out through the default font, raising a font size below 1 to 1 first.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

TextLayout Text::Layout() const {
    return Font::Default().Layout(text, std::max(fontSize, 1.f));
}

void Text::Describe(TypeInfo<Text>& t) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
}

}  // namespace engine
