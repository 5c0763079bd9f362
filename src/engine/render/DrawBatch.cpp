#include "engine/render/DrawBatch.h"

#include <algorithm>

namespace engine {

void RenderQueue::Clear() {
    for (DrawBatch& batch : _batches) {
        batch.instances.clear();
        batch.farthest = 0.f;
    }
    _added = 0;
}

void RenderQueue::Add(const BatchKey& key, const InstanceData& instance, float distance) {
    // A level has a few dozen batches at most: walking them beats a map node per batch and frame.
    auto batch = std::find_if(_batches.begin(), _batches.end(),
                              [&key](const DrawBatch& each) { return each.key == key; });
    if (batch == _batches.end()) {
        batch = _batches.insert(_batches.end(), DrawBatch{key, {}, 0.f, 0});
    }
    if (batch->instances.empty()) {
        batch->firstAdded = _added;
    }
    ++_added;
    batch->instances.push_back(instance);
    batch->farthest = std::max(batch->farthest, distance);
}

void RenderQueue::Sort() {
    std::erase_if(_batches, [](const DrawBatch& batch) { return batch.instances.empty(); });
    // In place: a stable sort would take a buffer from the heap every frame.
    std::sort(_batches.begin(), _batches.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.key.transparent != b.key.transparent) {
            return !a.key.transparent;
        }
        if (a.key.transparent && a.farthest != b.farthest) {
            return a.farthest > b.farthest;
        }
        return a.firstAdded < b.firstAdded;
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
