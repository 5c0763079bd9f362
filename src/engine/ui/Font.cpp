/*
 * Loads a TrueType font, bakes a fixed set of its glyphs into an atlas and lays out UTF-8 text.
 * The constructor reads the bytes, takes the vertical metrics and bakes the atlas; `_info` stays
 * null if loading fails, and `Layout` then returns an empty result. `Layout` decodes code points
 * one at a time and has `AppendGlyph` place each and move the pen. Layout measures from the font
 * itself, so it also handles characters that the atlas lacks.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A file that cannot be opened gives an empty vector, which the constructor checks for.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The high bits of the lead byte give the sequence length: 0xC3 is followed by 1 byte. A byte that
// cannot start a sequence gives -1.
int ContinuationBytes(unsigned char lead) {
    if (lead < 0x80)
        return 0;
    if ((lead & 0xE0) == 0xC0)
        return 1;
    if ((lead & 0xF0) == 0xE0)
        return 2;
    if ((lead & 0xF8) == 0xF0)
        return 3;
    return -1;
}

}  // namespace

// `at` must be below `text.size()`. Each call moves it on by at least one byte, so decoding loops
// end.
char32_t NextCodepoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = ContinuationBytes(lead);
    // Also catches a sequence cut off by the end of the text, before its missing bytes are read.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return kReplacement;
    }
    // The mask keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, then 3 << 6 |
    // 0x29 gives 0xE9.
    char32_t codepoint = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return codepoint;
}

Font::Font(const std::filesystem::path& file) : _bytes(ReadBytes(file)) {
    auto info = std::make_unique<Info>();
    if (_bytes.empty() ||
        !stbtt_InitFont(&info->font, _bytes.data(), stbtt_GetFontOffsetForIndex(_bytes.data(), 0))) {
        LogError("Font " + file.string() + " could not be read; texts in it show nothing");
        return;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info->font, &ascent, &descent, &lineGap);
    _ascent = static_cast<float>(ascent);
    _lineGap = static_cast<float>(ascent - descent + lineGap);
    // Set only after success, as `IsLoaded` and `Layout` test it. stb_truetype keeps a pointer
    // into `_bytes`, which must therefore stay unchanged as long as `_info` is used.
    _info = std::move(info);
    BakeAtlas();
}

void Font::BakeAtlas() {
    constexpr int kWidth = 1024;
    constexpr int kHeight = 512;
    struct Range {
        char32_t first;
        int count;
    };
    // First code point and count: 0x20 with 95 ends at 0x7E, 0xA0 with 96 at 0xFF.
    constexpr Range kRanges[] = {{0x20, 95}, {0xA0, 96}, {kReplacement, 1}};
    _atlas.width = kWidth;
    _atlas.height = kHeight;
    _atlas.pixels.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, _atlas.pixels.data(), kWidth, kHeight, 0, 1, nullptr)) {
        return;
    }
    for (const Range& range : kRanges) {
        std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(range.count));
        if (!stbtt_PackFontRange(&context, _bytes.data(), 0, FontAtlas::kPixelHeight,
                                 static_cast<int>(range.first), range.count, packed.data())) {
            LogWarning("Font atlas is full; some glyphs show as blanks");
        }
        for (int i = 0; i < range.count; ++i) {
            // Reset for every glyph, so that each quad is relative to its own pen position.
            float x = 0.f, y = 0.f;
            stbtt_aligned_quad quad;
            stbtt_GetPackedQuad(packed.data(), kWidth, kHeight, i, &x, &y, &quad, 0);
            // stb's y axis points down and the atlas offsets point up, so y is negated and its two
            // ends trade places.
            _atlas.glyphs[range.first + static_cast<char32_t>(i)] =
                AtlasGlyph{{quad.x0, -quad.y1}, {quad.x1, -quad.y0}, {quad.s0, quad.t0}, {quad.s1, quad.t1}};
        }
    }
    stbtt_PackEnd(&context);
}

const AtlasGlyph* FontAtlas::Find(char32_t codepoint) const {
    auto found = glyphs.find(codepoint);
    if (found == glyphs.end()) {
        found = glyphs.find(kReplacement);
    }
    return found == glyphs.end() ? nullptr : &found->second;
}

// Defined here, where `Info` is complete, because `unique_ptr` needs that to delete it.
Font::~Font() = default;

const Font& Font::Default() {
    static const Font font(kDefaultFile);
    return font;
}

TextLayout Font::Layout(std::string_view utf8, float pixelHeight) const {
    TextLayout layout;
    if (!_info) {
        return layout;
    }
    const float scale = stbtt_ScaleForPixelHeight(&_info->font, pixelHeight);
    const float lineHeight = _lineGap * scale;
    float penX = 0.f;
    // Puts the top of the first line at y = 0, with the baseline one ascent below.
    float baseline = -_ascent * scale;
    char32_t previous = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t codepoint = NextCodepoint(utf8, at);
        if (codepoint == U'\n') {
            layout.lineWidths.push_back(penX);
            penX = 0.f;
            baseline -= lineHeight;
            // Prevents kerning across the line break.
            previous = 0;
            continue;
        }
        AppendGlyph(layout, codepoint, previous, scale, penX, baseline);
        layout.glyphs.back().line = static_cast<int>(layout.lineWidths.size());
        previous = codepoint;
    }
    // The last line has no newline to close it. Empty text thus gets one line of width 0, and
    // "a\n" gets two lines.
    layout.lineWidths.push_back(penX);
    for (float width : layout.lineWidths) {
        layout.width = std::max(layout.width, width);
    }
    layout.height = lineHeight * static_cast<float>(layout.lineWidths.size());
    return layout;
}

// Kerning against the previous glyph moves the pen before placement, the advance after it. A glyph
// without an outline keeps its zero-size box at the pen but still advances.
void Font::AppendGlyph(TextLayout& layout, char32_t codepoint, char32_t previous, float scale, float& penX,
                       float baseline) const {
    const auto cp = static_cast<int>(codepoint);
    if (previous != 0) {
        penX +=
            static_cast<float>(stbtt_GetCodepointKernAdvance(&_info->font, static_cast<int>(previous), cp)) *
            scale;
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&_info->font, cp, &advance, &bearing);
    PlacedGlyph glyph{codepoint, {penX, baseline}, {penX, baseline}, {penX, baseline}};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_GetCodepointBox(&_info->font, cp, &x0, &y0, &x1, &y1)) {
        glyph.min = {penX + static_cast<float>(x0) * scale, baseline + static_cast<float>(y0) * scale};
        glyph.max = {penX + static_cast<float>(x1) * scale, baseline + static_cast<float>(y1) * scale};
    }
    layout.glyphs.push_back(glyph);
    penX += static_cast<float>(advance) * scale;
}

}  // namespace engine
