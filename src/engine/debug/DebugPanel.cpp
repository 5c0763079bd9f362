/*
 * Holds the debug panel's state and its access to the world, without drawing. The panel registers
 * itself as a FrameBegin system for its whole life, so its meter gets the timings of finished
 * frames through Step. Component fields pass as JSON through the ComponentTypeInfo found for the
 * component, and a write is tried on a scratch copy before the live component is touched.
 */
#include "engine/debug/DebugPanel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/Call.h"
#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/ReadContext.h"
#include "engine/content/WriteContext.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace engine {

DebugPanel::DebugPanel(World& world) : _world(world) {
    _world.AddSystem(*this, FramePhase::FrameBegin);
}

DebugPanel::~DebugPanel() {
    _world.RemoveSystem(*this);
}

// With counts 1, 3, 4, 2, 3 the panel toggles at the first 3, ignores the 4, is armed again by the
// 2 and toggles at the last 3.
void DebugPanel::OnTouchCount(int fingersDown) {
    if (fingersDown >= kToggleFingers && _gestureArmed) {
        _gestureArmed = false;
        Toggle();
    } else if (fingersDown < kToggleFingers) {
        _gestureArmed = true;
    }
}

// A node's row goes in before its children's, so a subtree is one unbroken run of rows with
// greater depth.
void DebugPanel::AppendTree(Node& node, int depth, std::vector<TreeRow>& rows) const {
    rows.push_back(TreeRow{node, depth, node.IsActiveInTree() ? node.Name() : node.Name() + " (inactive)"});
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        AppendTree(node.ChildAt(i), depth + 1, rows);
    }
}

std::vector<DebugPanel::TreeRow> DebugPanel::SceneTree() const {
    std::vector<TreeRow> rows;
    auto appendScene = [&](const Scene& scene) {
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            AppendTree(scene.RootAt(i), 0, rows);
        }
    };
    for (std::size_t i = 0; i < _world.SceneCount(); ++i) {
        appendScene(_world.SceneAt(i));
    }
    appendScene(_world.PersistentScene());
    return rows;
}

nlohmann::json DebugPanel::ReadFields(const Component& component) {
    const ComponentTypeInfo* type = FindComponentType(component);
    // The caller gets JSON null here, which differs from the empty object of a registered type
    // without fields.
    if (!type) {
        return nullptr;
    }
    nlohmann::json fields = nlohmann::json::object();
    WriteContext context = WriteContext::ForDisplay();
    type->WriteValueFields(component, fields, context);
    return fields;
}

std::vector<std::string> DebugPanel::WiredCalls(const Component& component) {
    std::vector<std::string> lines;
    if (const ComponentTypeInfo* type = FindComponentType(component)) {
        for (const auto& [field, call] : type->WiredCalls(component)) {
            lines.push_back(field->Name() + ": " + call->Describe());
        }
    }
    return lines;
}

std::string DebugPanel::WriteField(Component& component, const std::string& field,
                                   const nlohmann::json& value) {
    const ComponentTypeInfo* type = FindComponentType(component);
    const std::string where = component.GetNode().Name() + "/" + component.TypeName() + "." + field;
    // The type is tested first: the field lookup and everything below go through this pointer.
    if (!type || !type->Fields().FindField(field)) {
        return where + ": no such field";
    }
    // Read into a detached copy first, so that a value refused halfway leaves the live one untouched.
    const std::unique_ptr<Component> scratch = type->CreateDetached();
    ReadContext context("debug panel");
    if (!type->ReadFields(*scratch, nlohmann::json{{field, value}}, context)) {
        return where + ": " + context.Error().ToString();
    }
    ReadContext live("debug panel");
    // The scratch copy has just accepted the same JSON, so the result is not looked at here. The
    // component is told afterwards, when the new value is in place.
    type->ReadFields(component, nlohmann::json{{field, value}}, live);
    component.OnFieldWritten(field);
    return {};
}

void DebugPanel::SetTimeScale(float scale) {
    Time::SetTimeScale(std::clamp(scale, 0.f, 10.f));
}

void DebugPanel::Step(FramePhase phase) {
    const FrameTimings& last = _world.LastFrameTimings();
    // The frame number keeps one frame from being recorded twice. As _lastRecorded starts at 0,
    // timings still numbered 0 are not recorded.
    if (phase == FramePhase::FrameBegin && last.frame > _lastRecorded) {
        _meter.Record(last);
        _lastRecorded = last.frame;
    }
}

}  // namespace engine
