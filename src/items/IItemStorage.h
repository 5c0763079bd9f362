#pragma once

#include "engine/core/Event.h"
#include "items/ItemType.h"

// A counted storage: only a number of items of one type, every counted change announced.
//
// The common rules: AddItem counts one up and announces ItemAdded (no capacity check: a receiver in
// front of the storage checks first); RemoveItem refuses silently on an empty storage, else counts
// down and announces ItemRemoved; ChangeItemType empties, switches and announces ItemType;
// ClearStorage empties silently. The count is updated before the announcement, so listeners read the
// new value.
class IItemStorage {
public:
    virtual ~IItemStorage() = default;

    virtual engine::Event<StorageChangeType>& OnStorageChanged() = 0;
    virtual int MaxCapacity() const = 0;
    virtual void SetMaxCapacity(int maxCapacity) = 0;
    virtual int CurrentCapacity() const = 0;
    virtual void SetCurrentCapacity(int currentCapacity) = 0;
    virtual ::ItemType GetItemType() const = 0;
    virtual void SetItemType(::ItemType itemType) = 0;
    virtual void InitializeStorage(int maxCapacity, int currentCapacity, ::ItemType itemType) = 0;  // silent
    virtual bool AddItem() = 0;
    virtual bool RemoveItem() = 0;
    virtual bool IsValidItem(::ItemType itemType) const = 0;
    virtual void ChangeItemType(::ItemType newItemType) = 0;
    virtual void ClearStorage() = 0;
};

// The common rules above, for storages that add nothing or only a little of their own.
class CountedItemStorage : public IItemStorage {
public:
    engine::Event<StorageChangeType>& OnStorageChanged() override { return _onStorageChanged; }
    int MaxCapacity() const override { return _maxCapacity; }
    void SetMaxCapacity(int maxCapacity) override { _maxCapacity = maxCapacity; }
    int CurrentCapacity() const override { return _currentCapacity; }
    void SetCurrentCapacity(int currentCapacity) override { _currentCapacity = currentCapacity; }
    ::ItemType GetItemType() const override { return _defaultItemType; }
    void SetItemType(::ItemType itemType) override { _defaultItemType = itemType; }
    void InitializeStorage(int maxCapacity, int currentCapacity, ::ItemType itemType) override;
    bool AddItem() override;
    bool RemoveItem() override;
    bool IsValidItem(::ItemType itemType) const override { return itemType == _defaultItemType; }
    void ChangeItemType(::ItemType newItemType) override;
    void ClearStorage() override { _currentCapacity = 0; }

protected:
    engine::Event<StorageChangeType> _onStorageChanged;
    int _currentCapacity = 0;
    int _maxCapacity = 0;
    ::ItemType _defaultItemType = ::ItemType::BloodOrb;
};
