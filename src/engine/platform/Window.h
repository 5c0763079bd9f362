#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace engine {

// The GL a context speaks: the desktop's OpenGL 3.3 core, or OpenGL ES 3.0 as on a phone.
enum class GlProfile { Desktop, Gles };

// How to open the game's window and its GL context.
struct WindowConfig {
    std::string title = "Nightfarm";  ///< The window's caption.
    int width = 540;                  ///< Pixels across at start. [Limit: >= 1]
    int height = 960;                 ///< Pixels down at start, portrait like a phone. [Limit: >= 1]
    bool resizable = true;            ///< Whether the user may resize it.
    bool offscreen = false;           ///< No display at all: SDL's offscreen driver over Mesa's EGL.
    bool vsync = true;                ///< Wait for the display between frames (ignored offscreen).
    /// A folder for the drivers' runtime files when the environment names no usable one
    /// (XDG_RUNTIME_DIR); created private to this user. Empty: leave the environment alone.
    std::filesystem::path runtimeDir;
    /// The context's GL. ES draws the game as a phone does: the same shaders in their ES dialect.
    GlProfile profile = GlProfile::Desktop;
};

// The SDL2 window and its GL context (desktop OpenGL 3.3 core, or OpenGL ES 3.0 on request), current on
// the calling thread while the window lives. One at a time. Keeps `Screen` at the size of its drawable.
class Window {
public:
    // Every event the pump sees, before the window itself reacts to it; the input layer listens here.
    using EventListener = std::function<void(const SDL_Event&)>;

    // The window, or null with `error` saying what failed (no display, no GL 3.3 or ES 3.0 ...).
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // ---- Frame ---------------------------------------------------------------------
    // Handles every waiting event: resizes update `Screen`, a close request sets `CloseRequested`.
    void PumpEvents();
    void Present();  // shows the frame drawn since the last one
    bool CloseRequested() const { return _closeRequested; }
    void SetEventListener(EventListener listener) { _listener = std::move(listener); }

    // ---- Size ----------------------------------------------------------------------
    int DrawableWidth() const { return _width; }
    int DrawableHeight() const { return _height; }
    int WindowWidth() const { return _windowWidth; }  // in the desktop's units, which HiDPI may scale
    int WindowHeight() const { return _windowHeight; }
    bool IsOffscreen() const { return _offscreen; }
    GlProfile Profile() const { return _profile; }
    const std::string& GlVersion() const { return _glVersion; }  // what the driver says it gave

private:
    struct Handles;
    Window(std::unique_ptr<Handles> handles, bool offscreen, GlProfile profile);
    void RefreshSize();
    void Handle(const SDL_Event& event);

    std::unique_ptr<Handles> _handles;
    EventListener _listener;
    std::string _glVersion;
    int _width = 0;
    int _height = 0;
    int _windowWidth = 0;
    int _windowHeight = 0;
    bool _offscreen = false;
    GlProfile _profile = GlProfile::Desktop;
    bool _closeRequested = false;
};

}  // namespace engine
