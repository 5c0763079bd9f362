#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class GlProgram;
class OverlayGeometry;
class TextureCache;
class World;

// Draws the world's canvases over the scene every frame: first the world-space ones (labels, bars and
// price tags standing in the scene) against the scene's depth, so a wall in front hides them, then the
// screen-space ones over everything, lowest sorting order first. Blending is straight alpha, matching
// the tints of `UiVertex`; one draw call per command of the draw lists. Sprites come from the
// renderer's texture cache, and the font atlas is put there once, when the pass is made.
//
// The canvases are laid out for the size of the target each frame (the UI service's screen size
// follows it), so layout and hit-testing agree with what is on the screen.
class UiOverlayPass final : public OverlayPass {
public:
    static constexpr int kOrder = 0;  ///< Its place among the overlays: the first.

    UiOverlayPass(World& world, TextureCache& textures);
    ~UiOverlayPass() override;

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }  // why the program did not build

    void Draw(const FrameView& view, RenderStats& stats) override;

private:
    void DrawList(const UiDrawList& list, const glm::mat4& toClip, RenderStats& stats);

    World& _world;
    TextureCache& _textures;
    std::string _error;
    std::unique_ptr<GlProgram> _program;
    std::unique_ptr<OverlayGeometry> _geometry;
    UiDrawList _list;  // kept between frames so its buffers are reused
};

}  // namespace engine
