#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"

namespace engine {

class Canvas;
class Image;
class Text;
class World;
struct UiRect;

struct UiVertex {
    glm::vec2 position{0.f};  // screen pixels, origin bottom left, y up
    glm::vec2 uv{0.f};        // sprites: v up from the bottom; the font atlas: v down, as it is stored
    Color color;              // tint with the canvas groups' alpha applied
};

// A run of triangles with one texture: a sprite's resource path, `kFontAtlas` for text, or empty for
// plain colour.
struct UiDrawCommand {
    std::string texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// The screen-space UI of a frame as triangles, for the renderer's overlay pass: canvases from the
// lowest sorting order up, graphics in tree order, so later ones cover earlier ones. Consecutive
// graphics with the same texture share one command.
class UiDrawList {
public:
    static constexpr const char* kFontAtlas = "<font>";

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear();
    void Build(const World& world);  // clears, then adds every screen-space canvas

    // ---- Shapes --------------------------------------------------------------------
    void AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                 const Color& color, const std::string& texture);
    // A pie over `rect`, filled clockwise from the top for `fill` of a turn; uv follow the rectangle.
    void AddRadial(const UiRect& rect, float fill, const Color& color, const std::string& texture);

private:
    void AddCanvas(const Canvas& canvas);
    void AddImage(const Image& image, const UiRect& rect, float alpha);
    void AddText(const Text& text, const UiRect& rect, float alpha, float scale);
    std::uint32_t BeginShape(const std::string& texture, std::uint32_t indexCount);
};

}  // namespace engine
