/*
 * Ties one surface to one world: opens the window, takes the world's renderer, then lays the UI
 * and debug panel passes over the scene. `Open` runs these steps in that order because the
 * renderer and passes make their GL objects in the window's context. After that, `BeforeFrame` is
 * called once per frame and pumps events, which come back through the listener into `FeedInput`.
 */
#include "app/GameDisplay.h"

#include "engine/core/World.h"
#include "engine/debug/DebugPanelInput.h"
#include "engine/debug/DebugPanelSdl.h"
#include "engine/debug/DebugPanelView.h"
#include "engine/input/InputService.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/render/DebugPanelPass.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiOverlayPass.h"

std::unique_ptr<GameDisplay> GameDisplay::Open(engine::World& world, bool offscreen,
                                               engine::GlProfile profile, std::string& error) {
    engine::WindowConfig config;
    config.offscreen = offscreen;
    config.profile = profile;
    config.runtimeDir = engine::Device::PersistentDataPath() / "runtime";
    if (offscreen) {
        // No window to size the screen: the surface is the screen the run was given.
        config.width = engine::Screen::Width();
        config.height = engine::Screen::Height();
    }
    auto window = engine::Window::Open(config, error);
    if (!window) {
        return nullptr;
    }
    // The constructor is private, so `std::make_unique` cannot reach it.
    std::unique_ptr<GameDisplay> display(new GameDisplay(world, std::move(window)));
    if (!display->_renderer->Ok()) {
        error = display->_renderer->Error();
        return nullptr;
    }
    // An empty text means success, so a successful open also leaves `error` empty.
    error = display->AddOverlays();
    if (!error.empty()) {
        return nullptr;
    }
    return display;
}

GameDisplay::GameDisplay(engine::World& world, std::unique_ptr<engine::Window> window)
    : _world(world), _window(std::move(window)) {
    _renderer = &world.Service<engine::Renderer>();
    // The listener keeps `this`, so the display has to stay at one address; `Open` hands it out by
    // pointer.
    _window->SetEventListener([this](const SDL_Event& event) { FeedInput(event); });
}

// Defined here, where the pass types are complete; the header only declares them, and `unique_ptr`
// needs the full type to delete one.
GameDisplay::~GameDisplay() = default;

std::string GameDisplay::AddOverlays() {
    _uiPass = std::make_unique<engine::UiOverlayPass>(_world, _renderer->Textures());
    _panelView = &_world.Service<engine::DebugPanelInput>().View();
    _panelPass = std::make_unique<engine::DebugPanelPass>(_world, *_panelView, _renderer->Textures());
    // Both passes are checked before either is added, so a failed open leaves the renderer with no
    // pointer to a pass that dies with this display.
    if (!_uiPass->Ok()) {
        return _uiPass->Error();
    }
    if (!_panelPass->Ok()) {
        return _panelPass->Error();
    }
    _renderer->AddOverlay(*_uiPass, engine::UiOverlayPass::kOrder);
    _renderer->AddOverlay(*_panelPass, engine::DebugPanelPass::kOrder);
    return {};
}

// ES names itself in its version text; the desktop gives only the numbers.
std::string GameDisplay::GlVersion() const {
    return (_window->Profile() == engine::GlProfile::Desktop ? "OpenGL " : "") + _window->GlVersion();
}

// On the first call nothing has been drawn yet, so nothing is presented; each later call shows the
// frame drawn since the call before.
void GameDisplay::BeforeFrame() {
    if (_framePending) {
        _window->Present();
    }
    _framePending = true;
    _window->PumpEvents();
}

void GameDisplay::FeedInput(const SDL_Event& event) {
    // Sizes are read anew for each event, so a resized window maps the next touch correctly.
    // Window and drawable sizes are both passed because they differ on high-density screens.
    const engine::SdlScreen screen{{_window->WindowWidth(), _window->WindowHeight()},
                                   {_window->DrawableWidth(), _window->DrawableHeight()}};
    // `_panelView` is null until `AddOverlays` has run; an event arriving before then goes
    // straight to the world's input.
    if (!_panelView || !engine::FeedSdlPanelEvent(event, screen, *_panelView)) {
        engine::FeedSdlEvent(event, screen, _world.Service<engine::InputService>());
    }
}
