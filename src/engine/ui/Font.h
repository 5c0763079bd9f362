#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// One glyph placed by a layout, in units of the requested pixel height, with the text's origin at the
// top left of its first line and y going up (so lines below have negative y).
struct PlacedGlyph {
    char32_t codepoint = 0;
    glm::vec2 pen{0.f};  // the pen position on the baseline the glyph is drawn from
    glm::vec2 min{0.f};  // lower-left corner of the glyph's box
    glm::vec2 max{0.f};  // upper-right corner; equal to `min` for blanks
    int line = 0;        // the line it is on, 0 first
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // visible and blank glyphs in text order, newlines left out
    std::vector<float> lineWidths;    // advance width of each line
    float width = 0.f;                // the widest line
    float height = 0.f;               // every line's height, one line for empty text
};

// One glyph in a font's atlas. Offsets are atlas pixels from the pen on the baseline, y up; texture
// coordinates run from the atlas's top-left corner, v down, as its rows are stored.
struct AtlasGlyph {
    glm::vec2 offsetMin{0.f};
    glm::vec2 offsetMax{0.f};
    glm::vec2 uvMin{0.f};
    glm::vec2 uvMax{0.f};
};

// The font's glyphs rasterised once into one-channel coverage: Latin-1 and the replacement character.
struct FontAtlas {
    static constexpr float kPixelHeight = 48.f;  ///< Line height the glyphs are rasterised at.
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // width * height coverage values, rows top first
    std::map<char32_t, AtlasGlyph> glyphs;

    const AtlasGlyph* Find(char32_t codepoint) const;  // the glyph, else the replacement's, else null
};

// A TrueType font read with stb_truetype: glyph metrics and kerning for laying text out. Rasterising
// is the renderer's business; layout lives here so that text can be measured without a GL context.
class Font {
public:
    // Reads the font file; an unreadable or broken file gives an empty font and an error line naming it.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static const Font& Default();  // DejaVu Sans from the system's fonts, read once
    static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    bool IsLoaded() const { return _info != nullptr; }
    // Lays out UTF-8 text ("\n" breaks lines); malformed bytes show as U+FFFD. An empty font lays
    // nothing out.
    TextLayout Layout(std::string_view utf8, float pixelHeight) const;
    const FontAtlas& Atlas() const { return _atlas; }  // empty for an empty font

private:
    struct Info;
    void AppendGlyph(TextLayout& layout, char32_t codepoint, char32_t previous, float scale, float& penX,
                     float baseline) const;

    void BakeAtlas();

    std::vector<unsigned char> _bytes;
    FontAtlas _atlas;
    std::unique_ptr<Info> _info;
    float _ascent = 0.f;   // font units
    float _lineGap = 0.f;  // font units: ascent - descent + line gap
};

// Decodes UTF-8, one code point per call; a malformed sequence yields U+FFFD and skips one byte.
char32_t NextCodepoint(std::string_view text, std::size_t& at);

}  // namespace engine
