#pragma once

#include <vector>

#include "level/ISpecification.h"

// Picks the items a rule holds for, keeping their order.
template <class T>
class IFilter {
public:
    virtual ~IFilter() = default;
    virtual std::vector<const T*> Filter(const std::vector<const T*>& objects,
                                         const ISpecification<T>& rule) const = 0;
};
