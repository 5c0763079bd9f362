/*
 * Turns the debug panel's ImGui output into GL draws. The constructor prepares the program, the
 * vertex layout and the font texture; each Draw then takes fresh draw data from the view, sets the
 * GL state and hands over to DrawData, which uploads one list at a time and lets DrawCommands clip
 * and draw it. A failed shader build leaves the error set, and Draw and KeepUp then do nothing.
 */
#include "engine/render/DebugPanelPass.h"

#include <epoxy/gl.h>
#include <imgui/imgui.h>

#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugPanelView.h"
#include "engine/render/GlProgram.h"
#include "engine/render/OverlayGeometry.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// An ImGui built with 32-bit indices stops the build here instead of having its indices read as
// pairs of shorts.
static_assert(sizeof(ImDrawIdx) == sizeof(GLushort), "the index type given to the geometry below");

}  // namespace

DebugPanelPass::DebugPanelPass(World& world, DebugPanelView& view, TextureCache& textures)
    : _world(world), _view(view), _textures(textures) {
    _program =
        std::make_unique<GlProgram>("Overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, _error);
    if (!_error.empty()) {
        LogError(_error);
    }
    _geometry = std::make_unique<OverlayGeometry>(
        sizeof(ImDrawVert),
        std::initializer_list<OverlayGeometry::Attribute>{{2, GL_FLOAT, offsetof(ImDrawVert, pos)},
                                                          {2, GL_FLOAT, offsetof(ImDrawVert, uv)},
                                                          {4, GL_UNSIGNED_BYTE, offsetof(ImDrawVert, col)}},
        GL_UNSIGNED_SHORT);
    _view.SetDrawnByRenderer(true);
    const DebugPanelView::FontPixels font = _view.Font();
    _textures.AddCoverage(kFontTexture, font.width, font.height, font.coverage);
}

// Defaulted here, where GlProgram and OverlayGeometry are complete types; the header only declares
// them, and unique_ptr needs the full type to delete.
DebugPanelPass::~DebugPanelPass() = default;

void DebugPanelPass::Draw(const FrameView& view, RenderStats& stats) {
    if (!Ok() || view.width <= 0 || view.height <= 0) {
        return;
    }
    const ImDrawData* data = _view.Draw(
        _world, {static_cast<float>(view.width), static_cast<float>(view.height)}, Time::UnscaledDeltaTime());
    if (!data || data->TotalIdxCount == 0) {
        return;
    }
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that the target's coverage holds: alpha 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _textures.Get(kFontTexture));
    _program->Use();
    _program->Set("uTexture", 0);
    DrawData(*data, view.height, stats);
    OverlayGeometry::Unbind();
    // Left on, the last command's box would clip later clears and draws too. Depth testing and
    // culling stay off for whatever draws next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// The panel's windows settle, fade and take input over several frames of its own clock.
void DebugPanelPass::KeepUp(const FrameView& view) {
    // The draw data is dropped. Calling this as well as Draw in one frame would hand the view the
    // same delta time twice.
    if (Ok() && view.width > 0 && view.height > 0) {
        _view.Draw(_world, {static_cast<float>(view.width), static_cast<float>(view.height)},
                   Time::UnscaledDeltaTime());
    }
}

void DebugPanelPass::DrawData(const ImDrawData& data, int targetHeight, RenderStats& stats) {
    // ImGui's y runs down from the top left of its display.
    const float left = data.DisplayPos.x;
    const float top = data.DisplayPos.y;
    // Bottom and top are swapped to flip y: on a display 960 high, y 0 lands at +1 in clip space
    // and y 960 at -1.
    _program->Set("uTransform", glm::ortho(left, left + data.DisplaySize.x, top + data.DisplaySize.y, top));
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        // Indices count from their own list's vertices, so a list's commands are drawn before the
        // next list is uploaded.
        _geometry->Upload(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size),
                          list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
        DrawCommands(list, data, targetHeight, stats);
    }
}

void DebugPanelPass::DrawCommands(const ImDrawList& list, const ImDrawData& data, int targetHeight,
                                  RenderStats& stats) {
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.UserCallback) {
            continue;  // the panel sets none; a reset request needs nothing here either
        }
        const ImVec2 min{command.ClipRect.x - data.DisplayPos.x, command.ClipRect.y - data.DisplayPos.y};
        const ImVec2 max{command.ClipRect.z - data.DisplayPos.x, command.ClipRect.w - data.DisplayPos.y};
        // Besides drawing nothing, a box with a negative side would be a GL error in glScissor.
        if (max.x <= min.x || max.y <= min.y || command.ElemCount == 0) {
            continue;
        }
        // GL measures the box from the bottom edge: with a target 960 high, a clip from y 100 to
        // 300 starts at 960 - 300 = 660 and is 200 high.
        glScissor(static_cast<GLint>(std::floor(min.x)), static_cast<GLint>(std::floor(targetHeight - max.y)),
                  static_cast<GLsizei>(std::ceil(max.x - min.x)),
                  static_cast<GLsizei>(std::ceil(max.y - min.y)));
        _geometry->Draw(command.IdxOffset, command.ElemCount);
        ++stats.drawCalls;
    }
}

}  // namespace engine
