#pragma once

#include "engine/core/Object.h"
#include "items/IItemStorage.h"
#include "items/TransportableStorage.h"
#include "items/ZoneBase.h"

// The zones that keep a count of items. The count starts at 0 with the scene and is not saved: owners
// that persist blood add it back through AddItem after loading. None checks its capacity on AddItem;
// a receiver in front of it does.
class CountedZone : public ZoneBase, public CountedItemStorage {
public:
    void Start() override;

    IItemStorage* Storage() const { return _storageRef.Get(); }  // kept for the editor, not read

    static void Describe(engine::TypeInfo<CountedZone>& t);

protected:
    engine::Ref<IItemStorage> _storageRef;
};

// A counted zone that starts with a few items of its own, announced one by one so that a linked
// renderer makes them one by one.
class SpawningZone : public CountedZone {
public:
    static constexpr int kDefaultSpawnNumberOfItems = 3;

    void Start() override;
    void SpawnItem();

    static void Describe(engine::TypeInfo<SpawningZone>& t);

protected:
    int _spawnNumberOfItems = kDefaultSpawnNumberOfItems;
    bool _spawnCollectable = false;
};

class CollectZone : public SpawningZone {
public:
    static void Describe(engine::TypeInfo<CollectZone>& t) { t.Base<SpawningZone>(); }
};

// Where new blood comes from: the blood-orb pile and every cow own one. On a device with a keyboard,
// releasing Q adds one item (a development aid).
class PickUpZoneStorage : public SpawningZone {
public:
    void Update() override;

    static void Describe(engine::TypeInfo<PickUpZoneStorage>& t) { t.Base<SpawningZone>(); }
};

class DropZoneStorage : public CountedZone {
public:
    static void Describe(engine::TypeInfo<DropZoneStorage>& t) { t.Base<CountedZone>(); }
};

// Counts the items sunk into its stack: one per announcement, whatever number comes with it.
class ConvertZone : public CountedZone {
public:
    void Start() override;
    void OnDestroy() override;
    void ConvertItem(int amount);

    static void Describe(engine::TypeInfo<ConvertZone>& t);

private:
    engine::Ref<TransportableStorage> _transportableStorage;
};
