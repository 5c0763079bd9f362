#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct ImDrawData;
struct ImDrawList;

namespace engine {

class DebugPanelView;
class GlProgram;
class OverlayGeometry;
class TextureCache;
class World;

// Draws the debug panel over everything else, every frame the panel is open: Dear ImGui's vertex and
// index lists with their clip rectangles as scissor boxes, through the overlay program, one draw call
// per ImGui command. The view (which owns the ImGui context) makes the frame's draw data; its font
// goes into the texture cache once, when the pass is made. A closed panel costs one ImGui frame and
// draws nothing.
class DebugPanelPass final : public OverlayPass {
public:
    static constexpr int kOrder = 100;  ///< Its place among the overlays: over the UI.
    static constexpr const char* kFontTexture = "<debug panel font>";

    DebugPanelPass(World& world, DebugPanelView& view, TextureCache& textures);
    ~DebugPanelPass() override;

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    void Draw(const FrameView& view, RenderStats& stats) override;
    void KeepUp(const FrameView& view) override;

private:
    void DrawData(const ImDrawData& data, int targetHeight, RenderStats& stats);
    void DrawCommands(const ImDrawList& list, const ImDrawData& data, int targetHeight, RenderStats& stats);

    World& _world;
    DebugPanelView& _view;
    TextureCache& _textures;
    std::string _error;
    std::unique_ptr<GlProgram> _program;
    std::unique_ptr<OverlayGeometry> _geometry;
};

}  // namespace engine
