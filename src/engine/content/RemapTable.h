#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Which object of a copy stands for which object of its source, so that a reference copied from inside
// the source points at the copy's object. A reference to anything outside the source keeps its target.
// Filled while a copy is built, then sealed once and searched while the fields are copied: a sorted
// array costs one allocation where a hash map costs one per object.
class RemapTable {
public:
    void Add(const Object& source, Object& copy) { _pairs.emplace_back(&source, &copy); }
    void Seal() {  // before the first Find after an Add
        std::sort(_pairs.begin(), _pairs.end(),
                  [](const Pair& a, const Pair& b) { return Less(a.first, b.first); });
    }
    Object* Find(const Object* source) const {
        auto found =
            std::lower_bound(_pairs.begin(), _pairs.end(), source,
                             [](const Pair& pair, const Object* key) { return Less(pair.first, key); });
        return found != _pairs.end() && found->first == source ? found->second : nullptr;
    }

private:
    using Pair = std::pair<const Object*, Object*>;
    static bool Less(const Object* a, const Object* b) { return std::less<const Object*>()(a, b); }

    std::vector<Pair> _pairs;
};

}  // namespace engine
