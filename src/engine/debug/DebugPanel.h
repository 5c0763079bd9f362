#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/debug/FrameMeter.h"

namespace engine {

class Component;
class Node;

// What the debug panel shows and changes, apart from drawing it: whether it is open, the scene tree
// with every component's described fields (read and written through the content tables, so every
// registered field is live-editable), the time scale and the frame meter, which hears every frame the
// world ran since the panel was made, open or not. One per world (`world.Service<DebugPanel>()`).
class DebugPanel : public FrameSystem {
public:
    static constexpr int kToggleFingers = 3;  ///< Fingers of the tap that opens and closes it.

    explicit DebugPanel(World& world);
    ~DebugPanel() override;

    // ---- Opening -------------------------------------------------------------------
    bool IsOpen() const { return _open; }
    void Toggle() { _open = !_open; }
    void OnToggleKey() { Toggle(); }  // F1
    // The number of fingers down now, after every touch change: reaching three toggles once, and the
    // gesture counts again only after fewer than three fingers were down.
    void OnTouchCount(int fingersDown);

    // ---- Scene tree ----------------------------------------------------------------
    struct TreeRow {
        Ref<Node> node;
        int depth = 0;
        std::string label;  // the node's name, with "(inactive)" for nodes inactive in the tree
    };
    std::vector<TreeRow> SceneTree() const;  // every loaded scene's nodes, depth first, persistent last

    // ---- Fields --------------------------------------------------------------------
    // The described fields of a component as one JSON object, but for the events content wires calls
    // into; null for a type nobody registered.
    static nlohmann::json ReadFields(const Component& component);
    // One line per call wired into the component's events: "onClick: Game/UI/Money ScaleStepAnim.Play()".
    static std::vector<std::string> WiredCalls(const Component& component);
    // Sets one described field from JSON and tells the component (`OnFieldWritten`). A bad value or an
    // unknown field changes nothing and comes back as a message naming the component and the field;
    // success is an empty string.
    static std::string WriteField(Component& component, const std::string& field,
                                  const nlohmann::json& value);

    // ---- Time ----------------------------------------------------------------------
    static void SetTimeScale(float scale);  // clamped to [0, 10]
    const FrameMeter& Meter() const { return _meter; }

    void Step(FramePhase phase) override;  // FrameBegin: records the frame that ended last

private:
    void AppendTree(Node& node, int depth, std::vector<TreeRow>& rows) const;

    World& _world;
    bool _open = false;
    bool _gestureArmed = true;
    FrameMeter _meter;
    long _lastRecorded = 0;  // the number of the frame recorded last
};

}  // namespace engine
