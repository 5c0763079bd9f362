/*
 * Implements the counting behind the storages, where a change is stored first and then raised
 * through one shared event. Only RemoveItem can refuse.
 */
#include "items/IItemStorage.h"

void CountedItemStorage::InitializeStorage(int maxCapacity, int currentCapacity, ::ItemType itemType) {
    _maxCapacity = maxCapacity;
    _currentCapacity = currentCapacity;
    _defaultItemType = itemType;
}

bool CountedItemStorage::AddItem() {
    ++_currentCapacity;
    _onStorageChanged.Raise(StorageChangeType::ItemAdded);
    return true;
}

bool CountedItemStorage::RemoveItem() {
    if (_currentCapacity <= 0) {
        return false;
    }
    --_currentCapacity;
    _onStorageChanged.Raise(StorageChangeType::ItemRemoved);
    return true;
}

// Items of the old type are dropped without an ItemRemoved each, and the event is raised even when
// the type stays the same.
void CountedItemStorage::ChangeItemType(::ItemType newItemType) {
    _currentCapacity = 0;
    _defaultItemType = newItemType;
    _onStorageChanged.Raise(StorageChangeType::ItemType);
}
