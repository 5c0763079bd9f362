#pragma once

#include <glm/vec2.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ViewportCamera.h"

// Keeps a screen element over a world object (a price tag over a building), easing towards the spot
// after all frame updates so that it trails the camera smoothly.
class WorldPositionTracker : public engine::LogicComponent {
public:
    // After the camera rig has placed the camera for this frame, so that nothing trails it by a frame.
    static constexpr int kExecutionOrder = engine::CameraBrain::kExecutionOrder + 100;

    engine::Ref<engine::Node> WorldObject;
    engine::Ref<engine::RectTransform> UI_Element;
    engine::Ref<engine::RectTransform> CanvasRect;
    engine::Ref<engine::IViewportCamera> Cam;  // null: the main camera

    void PostUpdate() override;

    static void Describe(engine::TypeInfo<WorldPositionTracker>& t);

private:
    glm::vec2 _offset{0.f};  ///< Canvas units added to the tracked spot.
    float _speed = 10.f;     ///< Share of the way covered per second. [Limit: >= 0]
};
