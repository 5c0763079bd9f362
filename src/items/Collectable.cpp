#include "items/Collectable.h"

#include "core/GameplayEvents.h"
#include "engine/physics/Collider.h"

void CollectableBase::CollectItem() {
    if (engine::Collider* collider = _collider.Get()) {
        collider->SetEnabled(false);
    }
    GameplayEvents::SendCollectaleEvent(&GetNode());
}

void BloodCollectable::Reset() {
    if (engine::Collider* collider = _collider.Get()) {
        collider->SetEnabled(true);
    }
}

template <class T>
void CollectableBase::DescribeFields(engine::TypeInfo<T>& t) {
    t.Field("_collider", &T::_collider)
        .Field("_itemType", &T::_itemType)
        .Field("_collectable", &T::_collectable);
}

void Collectable::Describe(engine::TypeInfo<Collectable>& t) {
    DescribeFields(t);
}

void BloodCollectable::Describe(engine::TypeInfo<BloodCollectable>& t) {
    DescribeFields(t);
}
