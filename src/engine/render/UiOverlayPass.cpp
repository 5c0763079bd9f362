/*
 * Draws the user interface in two rounds that share one program, one vertex buffer and one draw
 * list. Draw sets the blending, builds and draws the world-space canvases if there is a camera,
 * then does the same for the screen-space ones, and puts the state back. DrawList uploads a list
 * once and issues its commands in order.
 */
#include "engine/render/UiOverlayPass.h"

#include <epoxy/gl.h>

#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GlProgram.h"
#include "engine/render/OverlayGeometry.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// Half-transparent paint over an opaque pixel keeps alpha at 0.5 + 1 * 0.5 = 1; using source alpha
// for both would give 0.75.
void BeginBlending() {
    glEnable(GL_BLEND);
    // Straight alpha for the colour; the target's alpha keeps covering up, so a screenshot stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
}

void EndBlending() {
    OverlayGeometry::Unbind();
    // Depth writes must be on again, or the next depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

}  // namespace

UiOverlayPass::UiOverlayPass(World& world, TextureCache& textures) : _world(world), _textures(textures) {
    _program =
        std::make_unique<GlProgram>("Overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, _error);
    if (!_error.empty()) {
        LogError(_error);
    }
    _geometry = std::make_unique<OverlayGeometry>(
        sizeof(UiVertex),
        std::initializer_list<OverlayGeometry::Attribute>{{2, GL_FLOAT, offsetof(UiVertex, position)},
                                                          {2, GL_FLOAT, offsetof(UiVertex, uv)},
                                                          {4, GL_FLOAT, offsetof(UiVertex, color)}},
        GL_UNSIGNED_INT);
    // Stored under a name, so that a command naming kFontAtlas finds it through the same Get as
    // any sprite.
    const FontAtlas& atlas = Font::Default().Atlas();
    _textures.AddCoverage(UiDrawList::kFontAtlas, atlas.width, atlas.height, atlas.pixels.data());
}

// Defined here because the header only declares the types its unique pointers delete.
UiOverlayPass::~UiOverlayPass() = default;

void UiOverlayPass::Draw(const FrameView& view, RenderStats& stats) {
    if (!Ok() || view.width <= 0 || view.height <= 0) {
        return;
    }
    BeginBlending();
    _program->Use();
    _program->Set("uTexture", 0);
    if (view.hasCamera) {
        // In the scene: hidden behind what stands in front, but never hiding each other by depth.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        _list.BuildWorldSpace(_world, view.cameraPosition);
        DrawList(_list, view.viewProjection, stats);
    }
    glDisable(GL_DEPTH_TEST);
    // The same list is filled again, so the world-space commands must already have been drawn.
    _list.Build(_world);
    // Maps pixels to clip space with the origin at the bottom left: in a target 800 wide, x = 400
    // lands at 0.
    const glm::mat4 screen =
        glm::ortho(0.f, static_cast<float>(view.width), 0.f, static_cast<float>(view.height));
    DrawList(_list, screen, stats);
    EndBlending();
}

void UiOverlayPass::DrawList(const UiDrawList& list, const glm::mat4& toClip, RenderStats& stats) {
    if (list.commands.empty()) {
        return;
    }
    _geometry->Upload(list.vertices.data(), list.vertices.size(), list.indices.data(), list.indices.size());
    for (const UiDrawCommand& command : list.commands) {
        // The canvas matrix applies first, then the camera's or the screen's.
        _program->Set("uTransform", toClip * command.canvasToWorld);
        glBindTexture(GL_TEXTURE_2D, _textures.Get(command.texture));
        _geometry->Draw(command.firstIndex, command.indexCount);
        ++stats.drawCalls;
    }
}

}  // namespace engine
