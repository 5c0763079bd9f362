#include "engine/render/DrawBatch.h"

#include <algorithm>

namespace engine {

void RenderQueue::Clear() {
    _index.clear();
    _batches.clear();
}

void RenderQueue::Add(const BatchKey& key, const InstanceData& instance, float distance) {
    auto [slot, added] = _index.try_emplace(key, _batches.size());
    if (added) {
        _batches.push_back({key, {}, 0.f});
    }
    DrawBatch& batch = _batches[slot->second];
    batch.instances.push_back(instance);
    batch.farthest = std::max(batch.farthest, distance);
}

void RenderQueue::Sort() {
    // Batches are only regrouped here, so the map's indices are stale from now on.
    _index.clear();
    std::stable_sort(_batches.begin(), _batches.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.key.transparent != b.key.transparent) {
            return !a.key.transparent;
        }
        return a.key.transparent && a.farthest > b.farthest;
    });
}

std::size_t RenderQueue::InstanceCount() const {
    std::size_t count = 0;
    for (const DrawBatch& batch : _batches) {
        count += batch.instances.size();
    }
    return count;
}

}  // namespace engine
