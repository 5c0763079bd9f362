#include "engine/platform/Window.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Gamepads.h"
#include "engine/platform/Screen.h"

namespace engine {

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool controllers = false;  // SDL's controller support was started for this window

    ~Handles() {
        if (controllers) {
            Gamepads::CloseAll();
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        // Video stays started until the process ends (see KeepGlDriverLoaded).
    }
};

namespace {

// Desktop GL 3.3 core, or ES 3.0: the phone's profile, which the offscreen driver gets from Mesa's EGL
// the same way as the desktop one.
void AskForProfile(bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

std::string SdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

const char* ProfileName(bool gles) {
    return gles ? "an OpenGL ES 3.0 context" : "an OpenGL 3.3 core context";
}

// What is wrong with the context made current, or nothing: it must be of the profile asked for, at
// least of its version.
std::string ContextProblem(bool gles) {
    const bool desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if (desktop == gles || version < (gles ? 30 : 33)) {
        return std::string("the GL driver gives ") + (desktop ? "OpenGL " : "OpenGL ES ") +
               std::to_string(version / 10) + "." + std::to_string(version % 10) + "; the game needs " +
               (gles ? "OpenGL ES 3.0" : "OpenGL 3.3");
    }
    return {};
}

// SDL unloads the GL driver with the last window. Holding one more reference keeps it loaded until the
// process ends: the next window opens quicker, and the leak checker can still name the driver's
// libraries when it reports what they never freed.
void KeepGlDriverLoaded() {
    static const bool loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)loaded;
}

// The display drivers look for their sockets in XDG_RUNTIME_DIR and, where it is missing or not an
// absolute path, say so on stderr in their own words before any line of ours. A folder of our own,
// private as the variable's rules ask, keeps them quiet; one the environment names is never replaced.
void ProvideRuntimeDirectory(const std::filesystem::path& fallback) {
    std::error_code error;
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    if (fallback.empty() || (named && named[0] == '/' && std::filesystem::is_directory(named, error))) {
        return;
    }
    const std::filesystem::path folder = std::filesystem::absolute(fallback, error);
    std::filesystem::create_directories(folder, error);
    struct stat info {};
    // Only a real folder of this user: never one reached through a link, never someone else's.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        chmod(folder.c_str(), S_IRWXU) != 0) {
        return;
    }
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// Someone playing at a desktop may hold a controller; the game rumbles it. SDL then announces each
// one through the event pump. A run without them still plays.
bool StartControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log(std::string("No game controllers: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    // The driver is chosen when video starts, so the hint must come first. Otherwise SDL picks the
    // display's own driver (or the one SDL_VIDEODRIVER names).
    if (config.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    ProvideRuntimeDirectory(config.runtimeDir);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SdlError(config.offscreen ? "no offscreen video" : "no display");
        return nullptr;
    }
    KeepGlDriverLoaded();
    auto handles = std::make_unique<Handles>();
    // With no display SDL may still start a driver that shows nothing; a window run needs a real one.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!config.offscreen && (driver == "offscreen" || driver == "dummy")) {
        error = "no display: SDL found only its " + driver + " video driver";
        return nullptr;
    }
    const bool gles = config.profile == GlProfile::Gles;
    AskForProfile(gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    handles->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(config.width, 1), std::max(config.height, 1), flags);
    if (!handles->window) {
        error = SdlError("cannot open a window");
        return nullptr;
    }
    handles->context = SDL_GL_CreateContext(handles->window);
    if (!handles->context) {
        error = SdlError(std::string("cannot make ") + ProfileName(gles));
        return nullptr;
    }
    SDL_GL_MakeCurrent(handles->window, handles->context);
    error = ContextProblem(gles);
    if (!error.empty()) {
        return nullptr;
    }
    if (!config.offscreen) {
        SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
        handles->controllers = StartControllers();
    }
    std::unique_ptr<Window> window(new Window(std::move(handles), config.offscreen, config.profile));
    return window;
}

Window::Window(std::unique_ptr<Handles> handles, bool offscreen, GlProfile profile)
    : _handles(std::move(handles)), _offscreen(offscreen), _profile(profile) {
    _glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    RefreshSize();
}

Window::~Window() = default;

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (_listener) {
            _listener(event);
        }
        Handle(event);
    }
}

void Window::Handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        _closeRequested = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        RefreshSize();
    } else {
        Gamepads::Handle(event);
    }
}

void Window::Present() {
    SDL_GL_SwapWindow(_handles->window);
}

void Window::RefreshSize() {
    SDL_GetWindowSize(_handles->window, &_windowWidth, &_windowHeight);
    SDL_GL_GetDrawableSize(_handles->window, &_width, &_height);
    Screen::SetSize(_width, _height);
}

}  // namespace engine
