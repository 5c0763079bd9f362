/*
 * Keeps the zones' item counts and announces additions. Every Start begins from a count of 0; only
 * then does a spawning zone add its first items, or a convert zone begin listening to its stack.
 */
#include "items/CountedZones.h"

#include "engine/input/Input.h"

// Overwrites a count set in content too, since _currentCapacity is a described field.
void CountedZone::Start() {
    _currentCapacity = 0;
}

void CountedZone::Describe(engine::TypeInfo<CountedZone>& t) {
    t.Base<ZoneBase>()
        .Field("_currentCapacity", &CountedZone::_currentCapacity)
        .Field("_maxCapacity", &CountedZone::_maxCapacity)
        .Field("_defaultItemType", &CountedZone::_defaultItemType)
        .Field("Storage", &CountedZone::_storageRef);
}

void SpawningZone::Start() {
    // The base goes first because it zeroes the count, which would wipe out items spawned earlier.
    CountedZone::Start();
    if (_spawnCollectable) {
        SpawnItem();
    }
}

// From a count of 0 with the default of 3, listeners are called three times and read 1, 2 and 3. A
// further call adds on top, and a number of 0 or less adds nothing.
void SpawningZone::SpawnItem() {
    for (int i = 0; i < _spawnNumberOfItems; ++i) {
        ++_currentCapacity;
        _onStorageChanged.Raise(StorageChangeType::ItemAdded);
    }
}

void SpawningZone::Describe(engine::TypeInfo<SpawningZone>& t) {
    t.Base<CountedZone>()
        .Field("_spawnNumberOfItems", &SpawningZone::_spawnNumberOfItems)
        .Field("_spawnCollectable", &SpawningZone::_spawnCollectable);
}

void PickUpZoneStorage::Update() {
    if (engine::Input::GetKeyUp(engine::KeyCode::Q)) {
        CountedItemStorage::AddItem();
    }
}

void ConvertZone::Start() {
    CountedZone::Start();
    if (TransportableStorage* stack = _transportableStorage.Get()) {
        stack->OnSinkAdded.Subscribe(this, &ConvertZone::ConvertItem);
    }
}

// The stack may outlive this zone, so the handler is taken off; a stack that is already gone is
// skipped.
void ConvertZone::OnDestroy() {
    if (TransportableStorage* stack = _transportableStorage.Get()) {
        stack->OnSinkAdded.Unsubscribe(this, &ConvertZone::ConvertItem);
    }
}

void ConvertZone::ConvertItem(int) {
    ++_currentCapacity;
    _onStorageChanged.Raise(StorageChangeType::ItemAdded);
}

void ConvertZone::Describe(engine::TypeInfo<ConvertZone>& t) {
    t.Base<CountedZone>().Field("_transportableStorage", &ConvertZone::_transportableStorage);
}
