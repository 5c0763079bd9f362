/*
 * Turns a world's canvases into vertices, indices and draw commands. Build and BuildWorldSpace
 * start from an empty list, choose and sort their canvases, and send them one by one through
 * AddCanvas, which hands images and text to the shape methods. AddQuad and AddRadial both open
 * with BeginShape, which stamps the current _canvasToWorld on the command, so that matrix has to
 * be set before a canvas is added.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// One factor is enough because both spaces have their origin at the lower left: at scale 2 a min
// of (10, 20) becomes (20, 40).
UiRect ToScreen(const UiRect& rect, float scale) {
    return UiRect{rect.min * scale, rect.size * scale};
}

// Where the ray from the centre at `angle` (clockwise from straight up) leaves the rectangle.
glm::vec2 EdgePoint(const UiRect& rect, float angle) {
    // tx and ty are the distances along the ray to the side edges and to the top or bottom; the
    // nearer one is the exit. A direction component near zero gets infinity so that the other
    // wins: in a 200 by 100 rectangle angle 0 gives ty = 50, the middle of the top edge.
    const glm::vec2 half = rect.size * 0.5f;
    const glm::vec2 direction{std::sin(angle), std::cos(angle)};
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : INFINITY;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : INFINITY;
    return rect.Center() + direction * std::min(tx, ty);
}

// The shift is multiplied on the right, so it acts in the node's own space, before its rotation
// and scale. On a 400 by 200 canvas the corner (0, 0) goes to (-200, -100).
glm::mat4 CanvasToWorld(const Canvas& canvas) {
    const glm::vec2 half = canvas.Size() * 0.5f;
    return glm::translate(canvas.GetNode().LocalToWorld(), glm::vec3(-half, 0.f));
}

// Filtering keeps the order in which the canvases were found, which decides ties in the stable
// sorts below.
void CanvasesIn(const World& world, CanvasRenderMode mode, std::vector<Canvas*>& out) {
    world.FindComponents(out);
    std::erase_if(
        out, [mode](const Canvas* c) { return c->renderMode != mode || !c->GetNode().IsActiveInTree(); });
}

}  // namespace

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    _canvasToWorld = glm::mat4(1.f);
}

// Call this before pushing the shape's vertices and indices: the returned base and a new command's
// firstIndex are the current array sizes. The caller must then push exactly `indexCount` indices.
// Two quads in a row with one texture and matrix share a command of 12 indices, and the second
// gets base 4.
std::uint32_t UiDrawList::BeginShape(const std::string& texture, std::uint32_t indexCount) {
    if (commands.empty() || commands.back().texture != texture ||
        commands.back().canvasToWorld != _canvasToWorld) {
        commands.push_back(
            UiDrawCommand{texture, static_cast<std::uint32_t>(indices.size()), 0, _canvasToWorld});
    }
    commands.back().indexCount += indexCount;
    return static_cast<std::uint32_t>(vertices.size());
}

void UiDrawList::AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
                         const glm::vec2& uvMax, const Color& color, const std::string& texture) {
    const std::uint32_t first = BeginShape(texture, 6);
    vertices.push_back({min, uvMin, color});
    vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
    vertices.push_back({max, uvMax, color});
    vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
    // Both triangles share the diagonal from min to max and run counterclockwise with y up.
    for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(first + corner);
    }
}

void UiDrawList::AddRadial(const UiRect& rect, float fill, const Color& color, const std::string& texture) {
    const float end = std::clamp(fill, 0.f, 1.f) * glm::two_pi<float>();
    // The size test also keeps uvOf from dividing by zero.
    if (end <= 0.f || rect.size.x <= 0.f || rect.size.y <= 0.f) {
        return;
    }
    // The boundary is straight between the corners, so a fan through the corners inside the filled
    // angle covers the pie exactly.
    const float corner = std::atan2(rect.size.x, rect.size.y);
    // Angles run from straight up, so a square has its corners at 45, 135, 225 and 315 degrees. A
    // fill of 0.5 ends at 180 and gives 0, 45, 135, 180. The strict comparison keeps an end that
    // falls on a corner from being listed twice.
    std::vector<float> angles{0.f};
    for (float at :
         {corner, glm::pi<float>() - corner, glm::pi<float>() + corner, glm::two_pi<float>() - corner}) {
        if (at < end) {
            angles.push_back(at);
        }
    }
    angles.push_back(end);
    const auto uvOf = [&](const glm::vec2& point) { return (point - rect.min) / rect.size; };
    // Each pair of neighbouring angles makes one triangle: four angles give three triangles, 9
    // indices.
    const std::uint32_t first = BeginShape(texture, static_cast<std::uint32_t>(3 * (angles.size() - 1)));
    vertices.push_back({rect.Center(), {0.5f, 0.5f}, color});
    for (float angle : angles) {
        const glm::vec2 point = EdgePoint(rect, angle);
        vertices.push_back({point, uvOf(point), color});
    }
    // The centre is vertex `first` and the rim starts at first + 1, so the last triangle ends on
    // the last rim vertex.
    for (std::uint32_t i = 1; i < angles.size(); ++i) {
        indices.insert(indices.end(), {first, first + i, first + i + 1});
    }
}

void UiDrawList::Build(const World& world) {
    Clear();
    std::vector<Canvas*> canvases;
    CanvasesIn(world, CanvasRenderMode::ScreenSpace, canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Canvas* canvas : canvases) {
        AddCanvas(*canvas);
    }
}

void UiDrawList::BuildWorldSpace(const World& world, const glm::vec3& eye) {
    Clear();
    std::vector<Canvas*> canvases;
    CanvasesIn(world, CanvasRenderMode::WorldSpace, canvases);
    // A canvas is ordered as a whole, by its node's position; its graphics are not sorted by
    // depth.
    const auto farther = [&eye](const Canvas* a, const Canvas* b) {
        return glm::distance(a->GetNode().Position(), eye) > glm::distance(b->GetNode().Position(), eye);
    };
    std::stable_sort(canvases.begin(), canvases.end(), farther);
    for (const Canvas* canvas : canvases) {
        // Canvases with different matrices get separate commands even when they share a texture.
        _canvasToWorld = CanvasToWorld(*canvas);
        AddCanvas(*canvas);
    }
    // Shapes added by hand after this must not land in the last canvas's plane.
    _canvasToWorld = glm::mat4(1.f);
}

void UiDrawList::AddCanvas(const Canvas& canvas) {
    const float scale = canvas.ScaleFactor();
    std::vector<Graphic*> graphics;
    canvas.GetNode().GetComponentsInChildren(graphics);
    for (const Graphic* graphic : graphics) {
        const RectTransform* rect = graphic->GetComponent<RectTransform>();
        const float alpha = GroupStateOf(graphic->GetNode()).alpha;
        // A graphic without a RectTransform has no place to be drawn. The group's alpha multiplies
        // the graphic's own, so zero in either one skips it.
        if (!rect || !graphic->IsActiveAndEnabled() || alpha * graphic->color.a <= 0.f) {
            continue;
        }
        const UiRect onScreen = ToScreen(rect->CanvasRect(), scale);
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            AddImage(*image, onScreen, alpha);
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            AddText(*text, onScreen, alpha, scale);
        }
    }
}

void UiDrawList::AddImage(const Image& image, const UiRect& rect, float alpha) {
    const Color color = Faded(image.color, alpha);
    const float fill = image.ShownFill();
    if (fill <= 0.f) {
        return;
    }
    if (image.imageType == ImageType::Filled && image.fillMethod == FillMethod::Radial360) {
        AddRadial(rect, fill, color, image.sprite);
        return;
    }
    // The fill cuts the quad and its u range by the same fraction, so the sprite is cropped from
    // the right, not squeezed: a fill of 0.25 on a width of 200 shows the left 50 with u from 0 to
    // 0.25.
    const glm::vec2 max{rect.min.x + rect.size.x * fill, rect.Max().y};
    AddQuad(rect.min, max, {0.f, 0.f}, {fill, 1.f}, color, image.sprite);
}

void UiDrawList::AddText(const Text& text, const UiRect& rect, float alpha, float scale) {
    const Font& font = Font::Default();
    const TextLayout layout = text.Layout();
    const Color color = Faded(text.color, alpha);
    // Glyph offsets are scaled from the atlas's pixel height to the font size, then to the screen:
    // a font size of twice kPixelHeight at scale 1.5 gives 3.
    const float atlasScale = text.fontSize / FontAtlas::kPixelHeight * scale;
    const float top = rect.Center().y + layout.height * scale * 0.5f;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const AtlasGlyph* atlas = font.Atlas().Find(glyph.codepoint);
        if (!atlas || atlas->offsetMax.x <= atlas->offsetMin.x) {
            continue;  // blanks draw nothing
        }
        // The width is that of the glyph's own line, so each line is aligned by itself.
        const float lineWidth = layout.lineWidths[static_cast<std::size_t>(glyph.line)] * scale;
        float left = rect.min.x;
        if (text.alignment == TextAlignment::Center) {
            left = rect.Center().x - lineWidth * 0.5f;
        } else if (text.alignment == TextAlignment::Right) {
            left = rect.Max().x - lineWidth;
        }
        const glm::vec2 pen{left + glyph.pen.x * scale, top + glyph.pen.y * scale};
        // The v values are swapped because the atlas counts v downwards while the quad's corners
        // go up.
        AddQuad(pen + atlas->offsetMin * atlasScale, pen + atlas->offsetMax * atlasScale,
                {atlas->uvMin.x, atlas->uvMax.y}, {atlas->uvMax.x, atlas->uvMin.y}, color, kFontAtlas);
    }
}

}  // namespace engine
