#pragma once

// The part of a stack of physical blood items that paying destroys from: the vampire's carried stack
// and the blood-orb pile's stack. The stacks themselves belong to the items code.
class ISpendableStack {
public:
    virtual ~ISpendableStack() = default;
    virtual int Count() const = 0;  // items stacked now
    virtual void Dispose() = 0;     // pops the top item and destroys it; nothing on an empty stack
};
