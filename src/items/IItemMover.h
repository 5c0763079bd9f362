#pragma once

#include "engine/core/Event.h"
#include "items/IItemExtractor.h"
#include "items/IItemReceiver.h"

// Carries items from an extractor to a receiver over time. Declared for movers yet to come: nothing
// in the game implements it today.
class IItemMover {
public:
    virtual ~IItemMover() = default;

    virtual engine::Event<>& OnItemExit() = 0;
    virtual ::ItemMoverType GetItemMoverType() const = 0;
    virtual void SetItemMoverType(::ItemMoverType type) = 0;
    virtual float Duration() const = 0;
    virtual void SetDuration(float seconds) = 0;
    virtual float Speed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual IItemExtractor* ExtractSource() const = 0;
    virtual void SetExtractSource(IItemExtractor* source) = 0;
    virtual IItemReceiver* TargetReceiver() const = 0;
    virtual void SetTargetReceiver(IItemReceiver* receiver) = 0;
    virtual bool InsertItem(::ItemType itemType) = 0;
    virtual void ItemExit() = 0;
    virtual bool IsStuck() const = 0;
};
