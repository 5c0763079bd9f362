#pragma once

// A test that an item belongs to a class of items.
template <class T>
class ISpecification {
public:
    virtual ~ISpecification() = default;
    virtual bool IsClassified(const T& item) const = 0;
};
