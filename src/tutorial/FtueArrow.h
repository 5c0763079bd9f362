#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

// The tutorial's pointer: while it has a target it turns towards it, and close by it gives way to the
// marker on the target's spot; on arrival, or when the tutorial hides its hints, both go until the next
// target is named.
class FtueArrow : public engine::LogicComponent {
public:
    // After everything that names a target during the frame (a step shown, the bat building's pointer
    // asking every frame), so that the distance rule, not the last request, decides what is drawn.
    static constexpr int kExecutionOrder = 1000;
    static constexpr float kDefaultDisableDistance = 0.1f;
    static constexpr float kDefaultToggleDistance = 2.f;

    void SetTarget(engine::Node* target);
    void DisableArrow();
    engine::Node* Target() const { return _target.Get(); }

    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;

    static void Describe(engine::TypeInfo<FtueArrow>& t);

private:
    void ShowMarkers(bool model, bool zone);

    engine::Ref<engine::Node> _arrowModel;
    engine::Ref<engine::Node> _zone;                   // marks the target's spot
    float _disableDistance = kDefaultDisableDistance;  // m to the target where the arrow is done
    float _toggleDistance = kDefaultToggleDistance;    // m to the target where the zone takes over
    engine::Ref<engine::Node> _target;
};
