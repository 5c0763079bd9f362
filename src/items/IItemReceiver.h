#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "items/IItemStorage.h"

// Told once per receive or extract call, after the count changed and after the receiver's or
// extractor's own notice: true when an item moved.
using ItemResultCallback = std::function<void(bool)>;

// Something a carrier drops items into; the count lives in the bound storage.
class IItemReceiver {
public:
    virtual ~IItemReceiver() = default;

    virtual engine::Event<>& OnItemReceive() = 0;
    virtual IItemStorage* Storage() const = 0;
    virtual void SetStorage(IItemStorage* storage) = 0;
    virtual void InitializeReceiver(IItemStorage* storage) = 0;
    // True for the storage's type while the storage is below its capacity.
    virtual bool CanReceiveItem(::ItemType itemType) const = 0;
    // Adds one item when CanReceiveItem allows it; `success` (may be empty) hears the outcome.
    virtual bool ReceiveItem(::ItemType itemType, const ItemResultCallback& success) = 0;
};

// The common receiver: checks, counts into the bound storage, announces.
class ItemReceiver : public IItemReceiver {
public:
    engine::Event<>& OnItemReceive() override { return _onItemReceive; }
    IItemStorage* Storage() const override { return _storage.Get(); }
    void SetStorage(IItemStorage* storage) override { _storage = storage; }
    void InitializeReceiver(IItemStorage* storage) override { _storage = storage; }
    bool CanReceiveItem(::ItemType itemType) const override;
    bool ReceiveItem(::ItemType itemType, const ItemResultCallback& success) override;

protected:
    engine::Event<> _onItemReceive;
    engine::Ref<IItemStorage> _storage;  // a storage component may go before the receiver does
};
