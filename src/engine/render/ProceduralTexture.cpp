/*
 * Paints a ground image from a text such as "grass?size=64&path=0,0;5,5", so the same text gives
 * the same pixels. Paint splits off the kind and the query, ReadGrassSettings turns the query into
 * settings, and PaintGrass colours each pixel from its place in metres. Grass comes first, then
 * dirt is blended over it by how deep the pixel lies in a path. The randomness is a hash of
 * lattice cells and the seed, with no state kept between calls. Bad parameters are reported in
 * `problems` and leave their defaults standing.
 */
#include "engine/render/ProceduralTexture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Color.h"

namespace engine {

namespace {

// These bounds are repeated in the error text of ReadGrassParameter and in the limit noted at
// `size`; change them together.
constexpr int kMinPaintedSize = 16;
constexpr int kMaxPaintedSize = 2048;
constexpr float kPathRim = 0.15f;  // m of darker dirt where a path meets the grass

// Takes 0xRRGGBB and gives an opaque colour: the red of 0x2E4A2A is 0x2E = 46, so 46 / 255, about
// 0.18.
constexpr Color Hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
            static_cast<float>(rgb & 0xFF) / 255.f, 1.f};
}

// How a grass ground is painted. Lengths are metres of the ground the image is stretched over.
struct GrassSettings {
    int size = 512;                  ///< Pixels along each side. [Limit: 16..2048]
    float extent = 40.f;             ///< Metres the image spans west to east. [Limit: > 0]
    float extentZ = 0.f;             ///< Metres south to north; 0 (not given) for `extent`. [Limit: > 0]
    std::uint32_t seed = 1;          ///< Picks the pattern: one seed, one image.
    Color grass = Hex(0x2E4A2A);     ///< The grass's middle tone.
    Color light = Hex(0x4A7A3A);     ///< Lit patches and blade tips.
    Color dark = Hex(0x1D3220);      ///< Shaded patches.
    float patch = 6.f;               ///< Metres across a light or dark patch. [Limit: > 0]
    Color dirt = Hex(0x6B5640);      ///< Paths.
    Color dirtDark = Hex(0x47392B);  ///< Path borders and pebbles.
    float width = 1.6f;              ///< Metres across a path. [Limit: > 0]
    // Polylines of (x, z) points in metres about the image's centre: x to the right (east), z up the
    // image (north), as a Plane lies on the ground under it.
    std::vector<std::vector<glm::vec2>> paths;
};

// ---- Reading the parameters ---------------------------------------------------------------

bool ReadFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, so "5m" fails, and so does "+5", as `from_chars` takes no
    // plus sign. It does accept "inf" and "nan", which `isfinite` turns away. `out` may have been
    // written even when this returns false.
    return error == std::errc() && at == end && std::isfinite(out);
}

bool ReadPositive(std::string_view text, float& out) {
    // Parsed into a local so that a refused value leaves the caller's default untouched.
    float value = 0.f;
    if (!ReadFloat(text, value) || value <= 0.f) {
        return false;
    }
    out = value;
    return true;
}

template <class Integer>
bool ReadInteger(std::string_view text, Integer min, Integer max, Integer& out) {
    const char* end = text.data() + text.size();
    Integer value{};
    auto [at, error] = std::from_chars(text.data(), end, value);
    // A number too large for the type comes back as an error from `from_chars`, as does a minus
    // sign when Integer is unsigned.
    if (error != std::errc() || at != end || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

// Gives at least one part and keeps empty ones: "a;" becomes "a" and "". The parts are views into
// `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) {
            return parts;
        }
        from = at + 1;
    }
}

bool ReadPolyline(std::string_view text, std::vector<glm::vec2>& out) {
    std::vector<glm::vec2> points;
    for (std::string_view point : Split(text, ';')) {
        const std::vector<std::string_view> xz = Split(point, ',');
        glm::vec2 at;
        // An empty point has one part instead of two, so a trailing ";" makes the whole polyline
        // fail.
        if (xz.size() != 2 || !ReadFloat(xz[0], at.x) || !ReadFloat(xz[1], at.y)) {
            return false;
        }
        points.push_back(at);
    }
    if (points.size() < 2) {
        return false;
    }
    // Handed over only once every point has been read, so on failure `out` stays as it was;
    // ReadGrassParameter tells success by it being non-empty.
    out = std::move(points);
    return true;
}

// What a value of `key` should have looked like, or empty once it is read into `settings`.
std::string ReadGrassParameter(std::string_view key, std::string_view value, GrassSettings& settings) {
    auto colour = [value](Color& out) { return ParseHexColor(value, out) ? "" : "a colour \"#RRGGBB\""; };
    auto positive = [value](float& out) { return ReadPositive(value, out) ? "" : "a number above 0"; };
    const char* expected = "";
    if (key == "size") {
        expected = ReadInteger(value, kMinPaintedSize, kMaxPaintedSize, settings.size)
                       ? ""
                       : "an integer in [16, 2048]";
    } else if (key == "extent") {
        expected = positive(settings.extent);
    } else if (key == "extentZ") {
        expected = positive(settings.extentZ);
    } else if (key == "seed") {
        expected =
            ReadInteger<std::uint32_t>(value, 0, UINT32_MAX, settings.seed) ? "" : "an unsigned integer";
    } else if (key == "grass") {
        expected = colour(settings.grass);
    } else if (key == "light") {
        expected = colour(settings.light);
    } else if (key == "dark") {
        expected = colour(settings.dark);
    } else if (key == "patch") {
        expected = positive(settings.patch);
    } else if (key == "dirt") {
        expected = colour(settings.dirt);
    } else if (key == "dirtDark") {
        expected = colour(settings.dirtDark);
    } else if (key == "width") {
        expected = positive(settings.width);
    } else if (key == "path") {
        std::vector<glm::vec2> line;
        expected = ReadPolyline(value, line) ? "" : "two or more points \"x,z;x,z\"";
        if (!line.empty()) {
            // Each "path" adds another polyline, while a repeated key of the other kinds
            // overwrites the earlier value.
            settings.paths.push_back(std::move(line));
        }
    } else {
        return "unknown parameter \"" + std::string(key) + "\"";
    }
    if (*expected == '\0') {
        return "";
    }
    return "parameter \"" + std::string(key) + "\": expected " + expected + ", got \"" + std::string(value) +
           "\"";
}

GrassSettings ReadGrassSettings(std::string_view query, std::vector<std::string>& problems) {
    GrassSettings settings;
    if (query.empty()) {
        return settings;
    }
    for (std::string_view parameter : Split(query, '&')) {
        // Splits at the first "=" only. A parameter without one, such as the empty one after a
        // trailing "&", is reported and the rest are still read.
        const std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            problems.push_back("parameter \"" + std::string(parameter) + "\" is not name=value");
            continue;
        }
        std::string problem =
            ReadGrassParameter(parameter.substr(0, equals), parameter.substr(equals + 1), settings);
        if (!problem.empty()) {
            problems.push_back(std::move(problem));
        }
    }
    return settings;
}

// ---- Noise ----------------------------------------------------------------------------------

// A well-mixed 32-bit value of a lattice cell, as a number in [0, 1).
float CellValue(int x, int y, std::uint32_t seed) {
    auto mix = [](std::uint32_t h) {
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        return h;
    };
    // The row and seed are mixed before the column joins in, so that cells (x, y) and (y, x) do
    // not simply share a value. Negative coordinates wrap around as unsigned numbers, which is
    // well defined.
    const std::uint32_t h = mix(static_cast<std::uint32_t>(x) * 0x27D4EB2Du ^
                                mix(static_cast<std::uint32_t>(y) + seed * 0x9E3779B9u));
    // Keeps the top 24 bits, which a float holds exactly; the largest result is 16777215 /
    // 16777216, still below 1.
    return static_cast<float>(h >> 8) * (1.f / 16777216.f);
}

float SmoothNoise(const glm::vec2& p, std::uint32_t seed) {
    // Floor, not a plain cast, keeps cells even across zero: -0.3 lies in cell -1 with a fraction
    // of 0.7.
    const glm::vec2 cell = glm::floor(p);
    const glm::vec2 f = p - cell;
    // Eases the fraction so that its slope is zero at both cell edges and no crease shows between
    // cells: 0.25 becomes 0.0625 * 2.5 = 0.156.
    const glm::vec2 s = f * f * (3.f - 2.f * f);
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    const float bottom = glm::mix(CellValue(x, y, seed), CellValue(x + 1, y, seed), s.x);
    const float top = glm::mix(CellValue(x, y + 1, seed), CellValue(x + 1, y + 1, seed), s.x);
    return glm::mix(bottom, top, s.y);
}

// Three octaves of smooth noise, in [0, 1]: broad shapes with a ragged edge.
float LayeredNoise(const glm::vec2& p, std::uint32_t seed) {
    // The weights 4, 2 and 1 add up to the 7 divided by below, which keeps the range. Each octave
    // has its own seed, so the layers do not repeat one another's values.
    return (SmoothNoise(p, seed) * 4.f + SmoothNoise(p * 2.f, seed + 1) * 2.f +
            SmoothNoise(p * 4.f, seed + 2)) /
           7.f;
}

// ---- Painting -----------------------------------------------------------------------------

Color Lerp(const Color& a, const Color& b, float t) {
    // `t` is not clamped here, so callers must pass 0..1. The result is opaque whatever the
    // inputs' alpha.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.f};
}

float DistanceToPaths(const glm::vec2& p, const GrassSettings& settings) {
    float nearest = std::numeric_limits<float>::max();
    for (const std::vector<glm::vec2>& line : settings.paths) {
        for (std::size_t i = 1; i < line.size(); ++i) {
            const glm::vec2 along = line[i] - line[i - 1];
            const float length2 = glm::dot(along, along);
            // Projects `p` onto the segment and clamps to its ends: from (0,0) to (10,0), the
            // point (12,0) gives 1.2, clamped to 1, so a distance of 2. A repeated point has
            // length zero and would divide by zero, so it counts as its start.
            const float t =
                length2 > 0.f ? std::clamp(glm::dot(p - line[i - 1], along) / length2, 0.f, 1.f) : 0.f;
            nearest = std::min(nearest, glm::distance(p, line[i - 1] + along * t));
        }
    }
    return nearest;
}

Color GrassAt(const glm::vec2& p, int column, int row, const GrassSettings& settings) {
    const float patches = LayeredNoise(p / settings.patch, settings.seed);
    // Noise up to 0.3 is fully dark and 0.5 to 0.55 is plain grass; from 0.75 on the colour is 70%
    // of the way to `light`.
    Color colour = Lerp(settings.dark, settings.grass, glm::smoothstep(0.3f, 0.5f, patches));
    colour = Lerp(colour, settings.light, glm::smoothstep(0.55f, 0.75f, patches) * 0.7f);
    // Single lighter and darker pixels read as blades from the camera's height.
    const float blade = CellValue(column, row, settings.seed ^ 0xB1ADEu);
    if (blade > 0.92f) {
        colour = Lerp(colour, settings.light, 0.3f);
    } else if (blade < 0.06f) {
        colour = Lerp(colour, settings.dark, 0.3f);
    }
    return colour;
}

// How far in from a path's ragged border `p` lies, in metres (negative outside).
float DepthIntoPath(const glm::vec2& p, const GrassSettings& settings) {
    if (settings.paths.empty()) {
        // Far enough outside that PaintGrass's clamp gives 0 and no dirt is drawn.
        return -std::numeric_limits<float>::max();
    }
    // The noise moves the border by up to a quarter of the width either way: a 1.6 m path reaches
    // 0.4 to 1.2 m from its line.
    const float ragged = (LayeredNoise(p * 0.8f, settings.seed + 7) - 0.5f) * 0.5f * settings.width;
    return settings.width * 0.5f + ragged - DistanceToPaths(p, settings);
}

// A round pebble in some cells of a half-metre grid, each at its own place in its cell.
bool OnPebble(const glm::vec2& p, std::uint32_t seed) {
    constexpr float kCell = 0.5f;
    const int x = static_cast<int>(std::floor(p.x / kCell));
    const int y = static_cast<int>(std::floor(p.y / kCell));
    // About three cells in ten hold a pebble.
    if (CellValue(x, y, seed) < 0.7f) {
        return false;
    }
    // The centre stays at least 0.2 * 0.5 = 0.1 m from its cell's edges and the radius below is
    // under 0.09 m, so a pebble never leaves its cell. That is why looking at the one cell holding
    // `p` is enough; larger pebbles would be cut off at the edges.
    const glm::vec2 centre{(static_cast<float>(x) + 0.2f + 0.6f * CellValue(x, y, seed + 1)) * kCell,
                           (static_cast<float>(y) + 0.2f + 0.6f * CellValue(x, y, seed + 2)) * kCell};
    return glm::distance(p, centre) < 0.04f + 0.05f * CellValue(x, y, seed + 3);
}

Color DirtAt(const glm::vec2& p, float depth, const GrassSettings& settings) {
    Color colour = Lerp(settings.dirt, settings.dirtDark, LayeredNoise(p * 2.f, settings.seed + 11) * 0.35f);
    if (OnPebble(p, settings.seed ^ 0x9EBB1Eu)) {
        colour = Lerp(colour, settings.dirtDark, 0.7f);
    }
    // Darkens towards the border: 60% at depth 0, 30% at 0.075 m, nothing from `kPathRim` inwards.
    return Lerp(colour, settings.dirtDark, (1.f - std::clamp(depth / kPathRim, 0.f, 1.f)) * 0.6f);
}

std::uint8_t Byte(float channel) {
    // Clamps before scaling, as a value outside 0..255 would wrap in the cast; 0.5 gives 127.5,
    // rounded to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

RgbaImage PaintGrass(const GrassSettings& settings) {
    RgbaImage image;
    image.width = image.height = settings.size;
    image.rgba.resize(static_cast<std::size_t>(settings.size) * static_cast<std::size_t>(settings.size) * 4);
    const float size = static_cast<float>(settings.size);
    const glm::vec2 span{settings.extent, settings.extentZ > 0.f ? settings.extentZ : settings.extent};
    // Metres per pixel on each axis: 40 m over 512 pixels is about 0.078. The image stays square
    // even when the ground is not, so the two can differ.
    const glm::vec2 pixel = span / size;
    // The coarser axis sets the blend width, so the border is softened over at least one pixel in
    // both directions.
    const float blend = std::max(pixel.x, pixel.y);
    std::uint8_t* out = image.rgba.data();
    for (int row = 0; row < settings.size; ++row) {
        // Row 0 is the north edge, so z falls as rows go down. The half samples pixel centres:
        // with the defaults the first row lies at about 19.96 m.
        const float z = span.y * 0.5f - (static_cast<float>(row) + 0.5f) * pixel.y;
        for (int column = 0; column < settings.size; ++column) {
            const glm::vec2 p{(static_cast<float>(column) + 0.5f) * pixel.x - span.x * 0.5f, z};
            Color colour = GrassAt(p, column, row, settings);
            const float depth = DepthIntoPath(p, settings);
            // Across one pixel the border blends, so it does not stair-step.
            const float inside = std::clamp(depth / blend + 0.5f, 0.f, 1.f);
            // `inside` is 0.5 right on the border and reaches 0 half a blend width outside it, so
            // the dirt's noise is worked out only where it shows.
            if (inside > 0.f) {
                colour = Lerp(colour, DirtAt(p, depth, settings), inside);
            }
            *out++ = Byte(colour.r);
            *out++ = Byte(colour.g);
            *out++ = Byte(colour.b);
            *out++ = 255;
        }
    }
    return image;
}

}  // namespace

RgbaImage ProceduralTexture::Paint(std::string_view path, std::vector<std::string>& problems) {
    // Drops as many characters as the scheme has without comparing them. A shorter path leaves an
    // empty kind, which is reported below as unknown.
    std::string_view rest = path.substr(std::min(path.size(), kScheme.size()));
    const std::size_t question = rest.find('?');
    // Without a "?" the position is `npos`, and `substr` then takes all the rest as the kind.
    const std::string_view kind = rest.substr(0, question);
    const std::string_view query = question == std::string_view::npos ? "" : rest.substr(question + 1);
    if (kind == "grass") {
        return PaintGrass(ReadGrassSettings(query, problems));
    }
    problems.push_back("unknown kind \"" + std::string(kind) + "\" (there is \"grass\")");
    // An unknown kind gives an image without pixels, unlike a bad parameter, which still gets a
    // painted one.
    return {};
}

}  // namespace engine
