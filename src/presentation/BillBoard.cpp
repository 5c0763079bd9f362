/*
 * Picks a camera once at start, then copies its heading onto the node after the frame updates.
 */
#include "presentation/BillBoard.h"

#include "engine/camera/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/ViewportCamera.h"

// A camera found here replaces one given earlier through SetCam; if none is found, that one stays.
void BillBoard::Start() {
    if (engine::Camera* main = engine::Camera::Main()) {
        _cam = &main->GetNode();
    } else if (engine::IViewportCamera* camera = engine::FindFirstCamera(GetWorld())) {
        _cam = &camera->CameraNode();
    }
}

void BillBoard::PostUpdate() {
    if (engine::Node* cam = _cam.Get()) {
        engine::Node& node = GetNode();
        // The target lies one step along the camera's forward from the node itself, so the node
        // turns parallel to the view, not towards the camera.
        node.LookAt(node.Position() + cam->Forward());
    }
}
