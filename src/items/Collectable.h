#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "items/ItemType.h"

namespace engine {
class Collider;
}

// What every pickup shares: collecting switches its collider off, hides its children (its model) and
// announces it through the gameplay hub, where the vampire's storage counts it.
class CollectableBase : public engine::Component {
public:
    bool IsAutoCollectable() const { return _collectable; }
    ::ItemType GetItemType() const { return _itemType; }
    void CollectItem();

protected:
    template <class T>
    static void DescribeFields(engine::TypeInfo<T>& t);  // in the .cpp, where colliders are known
    void ShowModels(bool shown);

    engine::Ref<engine::Collider> _collider;
    ::ItemType _itemType = ::ItemType::BloodOrb;
    bool _collectable = true;
};

// A pickup the player collects by touching it.
class Collectable : public CollectableBase {
public:
    static void Describe(engine::TypeInfo<Collectable>& t);
};

// A pooled blood veil: collected only by calls set up in content, and made collectable (and visible)
// again when the pool hands it out anew.
class BloodCollectable : public CollectableBase {
public:
    void Reset();

    static void Describe(engine::TypeInfo<BloodCollectable>& t);
};
