#pragma once

#include "engine/camera/CameraBrain.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Turns its object, after all frame updates, to face the way the main camera faces, so that flat
// sprites and labels read the same from anywhere on screen.
class BillBoard : public engine::LogicComponent {
public:
    // After the camera rig has placed the camera for this frame, so that nothing trails it by a frame.
    static constexpr int kExecutionOrder = engine::CameraBrain::kExecutionOrder + 100;

    void SetCam(engine::Node* cam) { _cam = cam; }

    void Start() override;
    void PostUpdate() override;

    static void Describe(engine::TypeInfo<BillBoard>&) {}

private:
    engine::Ref<engine::Node> _cam;
};
