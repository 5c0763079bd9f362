#pragma once

// Told that a slot below it in the UI took an item; the nearest node upwards from the slot that has
// receivers is the one told.
class IHasChanged {
public:
    virtual void HasChanged() = 0;

protected:
    ~IHasChanged() = default;
};
