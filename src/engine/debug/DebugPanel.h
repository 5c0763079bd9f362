#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Component;
class Node;

// What the debug panel shows and changes, apart from drawing it: whether it is open, the scene tree
// with every component's described fields (read and written through the content tables, so every
// registered field is live-editable), the time scale and the frame timings. One per world
// (`world.Service<DebugPanel>()`).
class DebugPanel : public WorldService {
public:
    static constexpr std::size_t kTimedFrames = 120;  ///< Frames the timings cover.
    static constexpr int kToggleFingers = 3;          ///< Fingers of the tap that opens and closes it.

    explicit DebugPanel(World& world) : _world(world) {}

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
    // The described fields of a component as one JSON object; null for a type nobody registered.
    static nlohmann::json ReadFields(const Component& component);
    // Sets one described field from JSON. A bad value or an unknown field changes nothing and comes back
    // as a message naming the component and the field; success is an empty string.
    static std::string WriteField(Component& component, const std::string& field,
                                  const nlohmann::json& value);

    // ---- Time ----------------------------------------------------------------------
    static void SetTimeScale(float scale);  // clamped to [0, 10]
    void RecordFrame(float seconds);        // the real time one frame took
    float AverageFrameMilliseconds() const;
    float WorstFrameMilliseconds() const;

private:
    void AppendTree(Node& node, int depth, std::vector<TreeRow>& rows) const;

    World& _world;
    bool _open = false;
    bool _gestureArmed = true;
    std::array<float, kTimedFrames> _frames{};
    std::size_t _frameCount = 0;  // recorded so far, capped at kTimedFrames
    std::size_t _nextFrame = 0;
};

}  // namespace engine
