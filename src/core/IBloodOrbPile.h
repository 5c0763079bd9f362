#pragma once

#include "engine/core/Event.h"

class ISpendableStack;

// What the game manager and the bats need of the blood-orb pile at the bat base: the physical items
// money spends, and its count and room. The pile restores its own items at start.
class IBloodOrbPile {
public:
    virtual ~IBloodOrbPile() = default;
    virtual int CurrentCapacity() const = 0;  // the pile's count
    virtual int MaxCapacity() const = 0;      // the most it holds
    virtual ISpendableStack* Storage() = 0;   // its stack of items; null while it has none
    // Raised with the stack's new item count whenever an item lands on it or leaves it.
    virtual engine::Event<int>& StorageCountChanged() = 0;
    virtual bool IsGridFull() const = 0;  // no room for another drop
};
