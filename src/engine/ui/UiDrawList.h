#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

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
    Color color;              // tint with the canvas groups' alpha applied; straight, not premultiplied
};

// A run of triangles with one texture: a sprite's resource path, `kFontAtlas` for text, or empty for
// plain colour.
struct UiDrawCommand {
    std::string texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    glm::mat4 canvasToWorld{1.f};  // world-space canvases: canvas units to the world; identity on screen
};

// The UI of a frame as triangles, for the renderer's overlay pass: canvases from the lowest sorting
// order up, graphics in tree order, so later ones cover earlier ones. Consecutive graphics of one
// canvas with the same texture share one command.
//
// A world-space canvas is laid out exactly like a screen one, in its own canvas units, and stands in
// its node's x/y plane with its centre on the node (`canvasToWorld`); its text reads the right way
// round to a camera looking along the node's forward axis, as a billboard turns it.
class UiDrawList {
public:
    static constexpr const char* kFontAtlas = "<font>";

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear();
    void Build(const World& world);  // clears, then adds every screen-space canvas
    // Clears, then adds every world-space canvas, the farthest from `eye` first so that nearer panels
    // blend over farther ones.
    void BuildWorldSpace(const World& world, const glm::vec3& eye);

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

    glm::mat4 _canvasToWorld{1.f};  // of the canvas being added
};

}  // namespace engine
