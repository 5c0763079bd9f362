#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/debug/FrameMeter.h"

struct ImDrawData;
struct ImGuiContext;

namespace engine {

class World;

// The keys a field of the panel is edited with.
enum class PanelKey {
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    Delete,
    Backspace,
    Enter,
    Escape,
    Count
};

// Draws the debug panel with Dear ImGui: the option containers by category, the time scale, the frame
// meter (its figures, and a graph per part of the frame over the last seconds) and the scene tree with every
// registered field of every component as an editable line (JSON; Enter writes it, a refused value is a
// warning in the log and changes nothing). It owns its own ImGui context and produces ImGui draw data for the
// renderer's overlay pass; without one, the data is simply not drawn.
class DebugPanelView {
public:
    DebugPanelView();
    ~DebugPanelView();
    DebugPanelView(const DebugPanelView&) = delete;
    DebugPanelView& operator=(const DebugPanelView&) = delete;

    // ---- Input ---------------------------------------------------------------------
    // The pointer in screen pixels (origin bottom left, y up) and whether it is pressed.
    void SetPointer(const glm::vec2& position, bool pressed, const glm::vec2& screenSize);
    void LiftPointer();  // no pointer at all, as after a finger left the screen: nothing stays hovered
    void SetKey(PanelKey key, bool down);
    void AddText(const char* utf8);  // typed characters, for the field being edited
    // As of the last frame drawn: the pointer is over the open panel, or a field is being typed into.
    // Such input is the panel's alone; the game must not also act on it.
    bool WantsPointer() const;
    bool WantsKeyboard() const;

    // ---- Frame ---------------------------------------------------------------------
    // One frame of the panel: nothing when it is closed. The data lives until the next call.
    const ImDrawData* Draw(World& world, const glm::vec2& screenSize, float seconds);

    // The panel's font as one-channel coverage, rows top first, for the renderer to upload; every
    // triangle of the panel samples it (the panel shows no other images).
    struct FontPixels {
        const unsigned char* coverage = nullptr;
        int width = 0;
        int height = 0;
    };
    FontPixels Font() const;

    // ---- Buttons -------------------------------------------------------------------
    // Where a button lies on the screen, in the pointer's pixels (origin bottom left, y up).
    struct ButtonArea {
        glm::vec2 min{0.f};
        glm::vec2 max{0.f};
        glm::vec2 Center() const { return (min + max) * 0.5f; }
    };
    // The button of that label as of the last frame drawn, if it was drawn and visible then: what a
    // finger has to touch to press it.
    std::optional<ButtonArea> ButtonRect(std::string_view label) const;

    // ---- Who draws it --------------------------------------------------------------
    // A renderer's pass draws the view in its frame; without one, the panel's input system builds it
    // each frame the panel is open, so that its buttons still work on a run with no screen.
    void SetDrawnByRenderer(bool drawn) { _drawnByRenderer = drawn; }
    bool DrawnByRenderer() const { return _drawnByRenderer; }

private:
    void DrawOptions();
    void DrawTime(World& world);
    void DrawHistory(const FrameMeter& meter, FrameMeter::Part part, const char* label,
                     float topMilliseconds);
    void DrawSceneTree(World& world);
    void RecordButton(const std::string& label);

    struct DrawnButton {
        std::string label;
        ButtonArea area;
    };

    static constexpr float kHistoryHeight = 36.f;  // pixels of each frame-time graph

    ImGuiContext* _context;
    std::vector<float> _history;        // the graph drawn last, kept to spare an allocation a frame
    std::vector<DrawnButton> _buttons;  // the visible buttons of the frame drawn last
    bool _drawnByRenderer = false;
};

}  // namespace engine
