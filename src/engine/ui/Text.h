#pragma once

#include <string>

#include "engine/content/EnumInfo.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

inline void Describe(EnumInfo<TextAlignment>& e) {
    e.Value("Left", TextAlignment::Left)
        .Value("Center", TextAlignment::Center)
        .Value("Right", TextAlignment::Right);
}

// A label in the default font, laid out in the node's rectangle: lines aligned horizontally as asked
// and the block centred vertically. On a world-space canvas it is a world-space text.
class Text : public Graphic {
public:
    std::string text;       ///< UTF-8; "\n" breaks lines.
    float fontSize = 36.f;  ///< Line height in canvas units. [Limit: > 0]
    TextAlignment alignment = TextAlignment::Center;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }
    TextLayout Layout() const;  // in canvas units, origin at the top left of the block

    static void Describe(TypeInfo<Text>& t);
};

}  // namespace engine
