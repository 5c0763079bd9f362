/*
 * Switches a pickup off when it is collected and, for the pooled kind, on again. Both directions
 * work on the same two things, the collider and the active state of the direct children; the
 * pickup's own node is left as it is.
 */
#include "items/Collectable.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

void CollectableBase::CollectItem() {
    if (engine::Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
    ShowModels(false);
    // Sent last, so listeners find the pickup already hidden. They receive only the node and must
    // get the item type from its component.
    GameplayEvents::SendCollectaleEvent(&GetNode());
}

// The pickup's children are what it looks like: once its blood is on the back, nothing of it may
// still lie on the ground.
void CollectableBase::ShowModels(bool shown) {
    engine::Node& self = GetNode();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        self.ChildAt(i).SetActive(shown);
    }
}

// Mirrors CollectItem step by step but announces nothing.
void BloodCollectable::Reset() {
    if (engine::Collider* collider = _collider.Get()) {
        collider->SetEnabled(true);
    }
    ShowModels(true);
}

template <class T>
void CollectableBase::DescribeFields(engine::TypeInfo<T>& t) {
    t.Field("_collider", &T::_collider)
        .Field("_itemType", &T::_itemType)
        .Field("_collectable", &T::_collectable);
}

void Collectable::Describe(engine::TypeInfo<Collectable>& t) {
    DescribeFields(t);
    t.Operation("CollectItem", &Collectable::CollectItem);
}

void BloodCollectable::Describe(engine::TypeInfo<BloodCollectable>& t) {
    DescribeFields(t);
    t.Operation("CollectItem", &BloodCollectable::CollectItem).Operation("Reset", &BloodCollectable::Reset);
}
