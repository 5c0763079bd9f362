#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "items/IItemReceiver.h"
#include "items/IItemStorage.h"

// Something a carrier takes items from; the count lives in the bound storage.
class IItemExtractor {
public:
    virtual ~IItemExtractor() = default;

    virtual engine::Event<>& OnItemExtract() = 0;
    virtual IItemStorage* Storage() const = 0;
    virtual void SetStorage(IItemStorage* storage) = 0;
    virtual ::ItemType AcceptedItemType() const = 0;  // the storage's type
    virtual void InitializeExtractor(IItemStorage* storage) = 0;
    virtual bool CanExtractItem() const = 0;  // the storage holds something
    // Takes one item; an empty storage refuses. `success` (may be empty) hears the outcome.
    virtual bool ExtractItem(const ItemResultCallback& success) = 0;
};

// The common extractor: counts out of the bound storage, announces.
class ItemExtractor : public IItemExtractor {
public:
    engine::Event<>& OnItemExtract() override { return _onItemExtract; }
    IItemStorage* Storage() const override { return _storage.Get(); }
    void SetStorage(IItemStorage* storage) override { _storage = storage; }
    ::ItemType AcceptedItemType() const override;
    void InitializeExtractor(IItemStorage* storage) override { _storage = storage; }
    bool CanExtractItem() const override;
    bool ExtractItem(const ItemResultCallback& success) override;

protected:
    engine::Event<> _onItemExtract;
    engine::Ref<IItemStorage> _storage;
};
