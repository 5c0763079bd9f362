/*
 * Projects the world object's position to the viewport, converts it to canvas units and moves the
 * element part of the way there on each PostUpdate. The assigned camera is preferred, then the
 * main one, then the first found in the world. Without a camera or one of the three references the
 * element stays where it is.
 */
#include "presentation/WorldPositionTracker.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

void WorldPositionTracker::PostUpdate() {
    engine::Node* world = WorldObject.Get();
    engine::RectTransform* element = UI_Element.Get();
    engine::RectTransform* canvas = CanvasRect.Get();
    if (!world || !element || !canvas) {
        return;
    }
    glm::vec3 viewport;
    if (engine::IViewportCamera* cam = Cam.Get()) {
        viewport = cam->WorldToViewportPoint(world->Position());
    } else if (const engine::Camera* main = engine::Camera::Main()) {
        viewport = main->WorldToViewportPoint(world->Position());
    } else if (engine::IViewportCamera* first = engine::FindFirstCamera(GetWorld())) {
        viewport = first->WorldToViewportPoint(world->Position());
    } else {
        return;
    }
    const glm::vec2 size = canvas->CanvasRect().size;
    // Moves the origin to the canvas centre: at width 1000 and no offset, viewport x 0.75 gives
    // 750 - 500 = 250.
    const glm::vec2 target{viewport.x * size.x - size.x * 0.5f + _offset.x,
                           viewport.y * size.y - size.y * 0.5f + _offset.y};
    // At speed 10 a 0.02 s frame covers 0.2 of the remaining gap; the clamp stops a 0.25 s frame,
    // at 2.5, from overshooting.
    const float t = std::clamp(engine::Time::DeltaTime() * _speed, 0.f, 1.f);
    element->anchoredPosition += (target - element->anchoredPosition) * t;
}

void WorldPositionTracker::Describe(engine::TypeInfo<WorldPositionTracker>& t) {
    t.Field("WorldObject", &WorldPositionTracker::WorldObject)
        .Field("UI_Element", &WorldPositionTracker::UI_Element)
        .Field("CanvasRect", &WorldPositionTracker::CanvasRect)
        .Field("Cam", &WorldPositionTracker::Cam)
        .Field("_offset", &WorldPositionTracker::_offset)
        .Field("_speed", &WorldPositionTracker::_speed);
}
