/*
 * Reads an item's size off its model and copies a catalogue entry, with its sellable flag, into
 * the item.
 */
#include "items/Transportable.h"

#include <vector>

#include <glm/common.hpp>

#include "engine/render/MeshRenderer.h"

glm::vec3 MeasureModelSize(const engine::Node& root) {
    std::vector<engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren<engine::MeshRenderer>(renderers);
    for (const engine::MeshRenderer* renderer : renderers) {
        if (renderer->IsEnabled()) {
            // The absolute value undoes mirroring: a scale of (-2, 1, 0.5) measures (2, 1, 0.5).
            return glm::abs(renderer->GetNode().LossyScale());
        }
    }
    return glm::vec3(1.f);
}

void Transportable::Measure() {
    _size = MeasureModelSize(GetNode());
    _height = _size.y;
}

void Transportable::SetItem(const Item& item) {
    _itemData = item;
    _sellable = item.CanBeSold;
}
