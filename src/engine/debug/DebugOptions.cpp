/*
 * Gathers the options of the registered containers and groups them by category for the panel.
 * Nothing is cached: Categories asks the containers again on each call, so an added or removed
 * container shows at the next one.
 */
#include "engine/debug/DebugOptions.h"

#include <algorithm>
#include <climits>

namespace engine {

DebugOptionRegistry& DebugOptionRegistry::Instance() {
    static DebugOptionRegistry registry;
    return registry;
}

void DebugOptionRegistry::AddOptionContainer(const IDebugOptionsContainer& container) {
    if (std::find(_containers.begin(), _containers.end(), &container) == _containers.end()) {
        _containers.push_back(&container);
    }
}

void DebugOptionRegistry::RemoveOptionContainer(const IDebugOptionsContainer& container) {
    std::erase(_containers, &container);
}

std::vector<DebugCategory> DebugOptionRegistry::Categories() const {
    std::vector<DebugOption> options;
    for (const IDebugOptionsContainer* container : _containers) {
        container->ListOptions(options);
    }
    // The whole list is sorted before it is grouped, which orders both levels at once: A/5, B/1,
    // A/0 becomes A/0, B/1, A/5 and so A(0, 5), B(1).
    std::stable_sort(options.begin(), options.end(),
                     [](const DebugOption& a, const DebugOption& b) { return a.sort < b.sort; });
    std::vector<DebugCategory> categories;
    for (DebugOption& option : options) {
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const DebugCategory& c) { return c.name == option.category; });
        if (found == categories.end()) {
            categories.push_back(DebugCategory{option.category, {}});
            // push_back may have moved the vector's storage, so the iterator is taken anew.
            found = categories.end() - 1;
        }
        found->options.push_back(std::move(option));
    }
    return categories;
}

}  // namespace engine
