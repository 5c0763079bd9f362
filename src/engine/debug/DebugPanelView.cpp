/*
 * Draws the debug panel with ImGui and passes pointer, keys and text to it. Each view owns an
 * ImGui context; since ImGui works on one global current context, the input, query and drawing
 * calls select their own first. Input set between frames takes effect in the next Draw, which
 * builds the sections from live data and applies edits at once, while the frame is being built.
 * Draw also refills the button list that ButtonRect searches. Callers' positions have y running up
 * and ImGui's run down, so the view flips them in both directions.
 */
#include "engine/debug/DebugPanelView.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <imgui/imgui.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/debug/DebugOptions.h"
#include "engine/debug/DebugPanel.h"

namespace engine {

namespace {

// Indexed by PanelKey, so the order here must follow that enum. The assertion below checks only
// the count and would not notice two swapped entries.
constexpr ImGuiKey kImGuiKeys[] = {
    ImGuiKey_Tab,       ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_UpArrow,
    ImGuiKey_DownArrow, ImGuiKey_Home,      ImGuiKey_End,        ImGuiKey_Delete,
    ImGuiKey_Backspace, ImGuiKey_Enter,     ImGuiKey_Escape,
};
static_assert(std::size(kImGuiKeys) == static_cast<std::size_t>(PanelKey::Count),
              "one ImGui key per PanelKey");

// One editable line per field: the current value as JSON, written back on Enter.
void DrawField(Component& component, const std::string& name, const nlohmann::json& value) {
    // The text is made afresh from the live value each frame. While the field is being edited
    // ImGui shows its own copy, so typing is not overwritten.
    std::string text = value.dump();
    text.resize(text.size() + 256, '\0');  // room to type
    // ImGui hides what follows "##" but counts it in the widget's identity, which keeps equal
    // field names on two components apart.
    const std::string id = name + "##" + std::to_string(component.InstanceId());
    if (ImGui::InputText(id.c_str(), text.data(), text.size(), ImGuiInputTextFlags_EnterReturnsTrue)) {
        // c_str() ends the text at the first zero, leaving out the padding. Parsing with
        // exceptions off gives a discarded value for bad input. Strings need their quotes: "Bob"
        // with quotes is accepted, the bare word is not JSON.
        const nlohmann::json parsed = nlohmann::json::parse(text.c_str(), nullptr, false);
        const std::string error =
            parsed.is_discarded() ? name + ": not JSON" : DebugPanel::WriteField(component, name, parsed);
        if (!error.empty()) {
            LogWarning("Debug panel: " + error);
        }
    }
}

void DrawComponents(Node& node) {
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& component = node.ComponentAt(i);
        const nlohmann::json fields = DebugPanel::ReadFields(component);
        ImGui::TextDisabled("%s", component.TypeName().c_str());
        // An unregistered type gives null instead of an object, and then only its type name is
        // shown above any wired calls. The fields are a snapshot, so writing one does not disturb
        // the loop.
        if (fields.is_object()) {
            for (const auto& [name, value] : fields.items()) {
                DrawField(component, name, value);
            }
        }
        for (const std::string& call : DebugPanel::WiredCalls(component)) {
            ImGui::BulletText("%s", call.c_str());
        }
    }
}

void DrawNode(Node& node) {
    const std::string label = node.Name() + "##" + std::to_string(node.InstanceId());
    // A closed node ends here, so its components are not read and its children not visited.
    // TreePop belongs only to a TreeNode that returned true, hence the return before it.
    if (!ImGui::TreeNode(label.c_str())) {
        return;
    }
    // This is the node's own flag, not whether it is active in the tree: a ticked node under an
    // inactive parent stays inactive there.
    bool active = node.IsActiveSelf();
    if (ImGui::Checkbox("active", &active)) {
        node.SetActive(active);
    }
    DrawComponents(node);
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        DrawNode(node.ChildAt(i));
    }
    ImGui::TreePop();
}

}  // namespace

DebugPanelView::DebugPanelView() : _context(ImGui::CreateContext()) {
    // A new context becomes current only when none is: another view's would be set up instead.
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    io.Fonts->AddFontDefault();
    // ImGui reads keys through its map into `KeysDown`; our PanelKey numbers are the indices.
    for (std::size_t key = 0; key < std::size(kImGuiKeys); ++key) {
        io.KeyMap[kImGuiKeys[key]] = static_cast<int>(key);
    }
    // The results are not used. The call is made because ImGui needs a built font atlas before its
    // first NewFrame, even when no renderer ever asks for the font.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);  // built here; the renderer uploads it
}

// The context owns the font atlas and the draw data, so pointers obtained from Font or Draw end
// with the view.
DebugPanelView::~DebugPanelView() {
    ImGui::DestroyContext(_context);
}

// One byte per pixel, width times height in all. The memory belongs to the context's font atlas.
DebugPanelView::FontPixels DebugPanelView::Font() const {
    ImGui::SetCurrentContext(_context);
    FontPixels font;
    unsigned char* pixels = nullptr;
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &font.width, &font.height);
    font.coverage = pixels;
    return font;
}

void DebugPanelView::SetPointer(const glm::vec2& position, bool pressed, const glm::vec2& screenSize) {
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // On a screen 1080 high, a y of 1000 becomes 80.
    io.MousePos = ImVec2(position.x, screenSize.y - position.y);  // ImGui's y runs down
    io.MouseDown[0] = pressed;
}

// Meant for the frame after the release. ImGui counts a click when the button goes up over the
// item, so the release must first be drawn at the finger's last position; moving the pointer away
// in the same frame would lose the click.
void DebugPanelView::LiftPointer() {
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);  // ImGui's "no mouse"
    io.MouseDown[0] = false;
}

void DebugPanelView::SetKey(PanelKey key, bool down) {
    // Count is one past the last mapped key and means that the panel does not use this one.
    if (key == PanelKey::Count) {
        return;
    }
    ImGui::SetCurrentContext(_context);
    ImGui::GetIO().KeysDown[static_cast<std::size_t>(key)] = down;
}

void DebugPanelView::AddText(const char* utf8) {
    ImGui::SetCurrentContext(_context);
    ImGui::GetIO().AddInputCharactersUTF8(utf8);
}

// ImGui works this out in NewFrame, so the answer dates from the last Draw, not from a pointer
// position set since.
bool DebugPanelView::WantsPointer() const {
    ImGui::SetCurrentContext(_context);
    return ImGui::GetIO().WantCaptureMouse;
}

// True while a text field is being edited. An open panel with no field in use therefore leaves the
// keyboard to the game.
bool DebugPanelView::WantsKeyboard() const {
    ImGui::SetCurrentContext(_context);
    return ImGui::GetIO().WantTextInput;
}

const ImDrawData* DebugPanelView::Draw(World& world, const glm::vec2& screenSize, float seconds) {
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screenSize.x, screenSize.y);
    // ImGui requires a time step above zero, so a zero or negative one is replaced by a sixtieth
    // of a second.
    io.DeltaTime = seconds > 0.f ? seconds : 1.f / 60.f;
    // The frame is begun and rendered even with the panel closed, which renews ImGui's capture
    // flags and leaves the button list empty. The returned data is valid until the next Draw.
    ImGui::NewFrame();
    _buttons.clear();
    if (world.Service<DebugPanel>().IsOpen()) {
        // FirstUseEver sets only the starting place and size, so a window the user has moved stays
        // there. On a screen 1000 high it starts 600 high.
        ImGui::SetNextWindowPos(ImVec2(0.f, 0.f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(screenSize.x, screenSize.y * 0.6f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Debug");
        DrawOptions();
        DrawTime(world);
        DrawSceneTree(world);
        ImGui::End();
    }
    ImGui::Render();
    return ImGui::GetDrawData();
}

void DebugPanelView::DrawOptions() {
    // The loop runs over its own list, so an action that adds or removes a container does not
    // disturb it; the change shows in the next frame.
    for (const DebugCategory& category : DebugOptionRegistry::Instance().Categories()) {
        if (!ImGui::CollapsingHeader(category.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            continue;
        }
        for (const DebugOption& option : category.options) {
            // An option with both an action and a value is drawn as a button; one with neither
            // draws nothing.
            if (option.IsAction()) {
                const bool pressed = ImGui::Button(option.name.c_str());
                // Must directly follow the button, because RecordButton asks ImGui about the item
                // drawn last.
                RecordButton(option.name);
                if (pressed) {
                    option.action();
                }
            } else if (option.value) {
                ImGui::Text("%s: %s", option.name.c_str(), option.value().c_str());
            }
        }
    }
}

void DebugPanelView::RecordButton(const std::string& label) {
    if (!ImGui::IsItemVisible()) {
        return;  // scrolled away: no finger can reach it
    }
    const float height = ImGui::GetIO().DisplaySize.y;  // ImGui's y runs down
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // Flipping y swaps the edges: with a height of 1000, a button from 100 to 140 in ImGui becomes
    // 860 to 900.
    _buttons.push_back({label, {{min.x, height - max.y}, {max.x, height - min.y}}});
}

// Knows only the buttons visible in the last Draw, so a closed panel, a collapsed category or a
// scrolled-away button gives nullopt. If two share a label, the one drawn first is found. The area
// uses the same coordinates as SetPointer.
std::optional<DebugPanelView::ButtonArea> DebugPanelView::ButtonRect(std::string_view label) const {
    const auto found = std::find_if(_buttons.begin(), _buttons.end(),
                                    [&](const DrawnButton& button) { return button.label == label; });
    if (found == _buttons.end()) {
        return std::nullopt;
    }
    return found->area;
}

void DebugPanelView::DrawTime(World& world) {
    if (!ImGui::CollapsingHeader("Time", ImGuiTreeNodeFlags_DefaultOpen)) {
        return;
    }
    float scale = Time::TimeScale();
    // The slider reports only changes made by the user, so a scale above 4 set elsewhere stays
    // until the slider is moved.
    if (ImGui::SliderFloat("time scale", &scale, 0.f, 4.f)) {
        DebugPanel::SetTimeScale(scale);
    }
    const FrameMeter& meter = world.Service<DebugPanel>().Meter();
    ImGui::TextUnformatted(meter.Summary().c_str());
    ImGui::TextUnformatted(meter.PartsSummary().c_str());
    // One scale for the three graphs, so their heights compare: twice the average frame, at least a
    // 60 fps frame, so that one slow frame (a scene load) does not flatten the rest; it is clipped.
    const float top = std::max(2.f * meter.AverageMilliseconds(FrameMeter::Part::Frame), 1000.f / 60.f);
    // An average frame of 12 ms puts the top at 24 ms; one of 5 ms would give 10, so the top stays
    // at about 16.7.
    DrawHistory(meter, FrameMeter::Part::Update, "update", top);
    DrawHistory(meter, FrameMeter::Part::Physics, "physics", top);
    DrawHistory(meter, FrameMeter::Part::Render, "render", top);
}

void DebugPanelView::DrawHistory(const FrameMeter& meter, FrameMeter::Part part, const char* label,
                                 float topMilliseconds) {
    // The three graphs share _history, which works because PlotLines reads the values during the
    // call.
    meter.History(part, _history);
    char worst[48];
    std::snprintf(worst, sizeof worst, "worst %.2f ms", meter.WorstMilliseconds(part));
    ImGui::PlotLines(label, _history.data(), static_cast<int>(_history.size()), 0, worst, 0.f,
                     topMilliseconds, ImVec2(0.f, kHistoryHeight));
}

void DebugPanelView::DrawSceneTree(World& world) {
    // Starts collapsed, unlike the other sections, so no component's fields are read until someone
    // opens it.
    if (!ImGui::CollapsingHeader("Scenes")) {
        return;
    }
    for (std::size_t i = 0; i < world.SceneCount(); ++i) {
        Scene& scene = world.SceneAt(i);
        for (std::size_t r = 0; r < scene.RootCount(); ++r) {
            DrawNode(scene.RootAt(r));
        }
    }
}

}  // namespace engine
