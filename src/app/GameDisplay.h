#pragma once

#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace engine {
class DebugPanelPass;
class DebugPanelView;
class Renderer;
class UiOverlayPass;
class World;
}  // namespace engine

// The game on a screen: the window (or an offscreen surface for a headless screenshot), the world's
// renderer drawing into it every frame with the UI and the debug panel over the scene, and the
// window's events fed to the debug panel and, unless the panel keeps them, to the world's input. It must
// outlive the world it was opened for, whose renderer frees GL objects of its context and draws the passes
// held here.
class GameDisplay {
public:
    // The display, or null with `error` saying why there is none (no display, no GL of the profile,
    // shaders). An offscreen surface is as large as the `Screen` is when it opens; a window sets the
    // `Screen`.
    static std::unique_ptr<GameDisplay> Open(engine::World& world, bool offscreen, engine::GlProfile profile,
                                             std::string& error);
    static std::unique_ptr<GameDisplay> Open(engine::World& world, bool offscreen, std::string& error) {
        return Open(world, offscreen, engine::GlProfile::Desktop, error);
    }
    ~GameDisplay();

    // Shows the frame drawn last and handles the events that came in since: call before each frame.
    void BeforeFrame();
    bool CloseRequested() const { return _window->CloseRequested(); }
    // The GL drawn with, as the driver names it: "OpenGL 4.5 (Core Profile) Mesa ...", "OpenGL ES 3.2 ...".
    std::string GlVersion() const;

private:
    GameDisplay(engine::World& world, std::unique_ptr<engine::Window> window);
    std::string AddOverlays();
    void FeedInput(const union SDL_Event& event);

    engine::World& _world;
    std::unique_ptr<engine::Window> _window;
    engine::Renderer* _renderer = nullptr;
    engine::DebugPanelView* _panelView = nullptr;  // the world's, which fingers press too
    std::unique_ptr<engine::UiOverlayPass> _uiPass;
    std::unique_ptr<engine::DebugPanelPass> _panelPass;
    bool _framePending = false;
};
