#include "tutorial/FtueArrow.h"

#include <glm/geometric.hpp>

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"

// A step with nothing to point at asks for no target: the arrow then shows nothing rather than the
// spot of the step before.
void FtueArrow::SetTarget(engine::Node* target) {
    engine::Log("set target");
    if (!target) {
        DisableArrow();
        return;
    }
    _target = target;
    if (engine::Node* zone = _zone.Get()) {
        zone->SetPosition(target->Position());
    }
    ShowMarkers(true, true);
}

void FtueArrow::DisableArrow() {
    _target = nullptr;
    ShowMarkers(false, false);
}

// The arrow looks one unit up over the ground-plane direction, so it always leans the same way
// whatever the distance; only the ground-plane part follows the target.
void FtueArrow::Update() {
    engine::Node* target = _target.Get();
    if (!target) {
        return;
    }
    engine::Node& arrow = GetNode();
    const glm::vec3 from = arrow.Position();
    const glm::vec3 to = target->Position();
    arrow.SetRotation(engine::LookRotation({to.x - from.x, 1.f, to.z - from.z}));
    const float distance = glm::distance(from, to);
    const bool near = distance < _toggleDistance;
    ShowMarkers(!near, near);
    if (distance < _disableDistance) {
        DisableArrow();
    }
}

void FtueArrow::ShowMarkers(bool model, bool zone) {
    if (engine::Node* arrowModel = _arrowModel.Get()) {
        arrowModel->SetActive(model);
    }
    if (engine::Node* zoneNode = _zone.Get()) {
        zoneNode->SetActive(zone);
    }
}

void FtueArrow::OnActivate() {
    GameplayEvents::FtueArrowAction.Subscribe(this, &FtueArrow::SetTarget);
    GameplayEvents::FtueHideEvent.Subscribe(this, &FtueArrow::DisableArrow);
}

void FtueArrow::OnDeactivate() {
    GameplayEvents::FtueArrowAction.Unsubscribe(this, &FtueArrow::SetTarget);
    GameplayEvents::FtueHideEvent.Unsubscribe(this, &FtueArrow::DisableArrow);
}

void FtueArrow::Describe(engine::TypeInfo<FtueArrow>& t) {
    t.Field("_arrowModel", &FtueArrow::_arrowModel)
        .Field("_zone", &FtueArrow::_zone)
        .Field("_disableDistance", &FtueArrow::_disableDistance)
        .Field("_toggleDistance", &FtueArrow::_toggleDistance)
        .Field("_target", &FtueArrow::_target);
}
