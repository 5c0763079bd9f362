/*
 * Files subscriptions under their owner's address and disposes them in order once that object is
 * destroyed; the address is just a lookup key.
 */
#include "engine/rx/SubscriptionKeeper.h"

#include <algorithm>
#include <utility>

namespace engine::rx {

SubscriptionKeeper::SubscriptionKeeper(World& /*world*/) {}

void SubscriptionKeeper::Keep(const Object& owner, Subscription subscription) {
    Kept& kept = _kept[&owner];
    // Ended entries are swept only when the list reaches its threshold: at 16 held with 10 still
    // live the next sweep comes at max(16, 20) = 20, with 3 live at 16.
    if (kept.subscriptions.size() >= kept.pruneAt) {
        std::erase_if(kept.subscriptions, [](const Subscription& held) { return held.HasEnded(); });
        kept.pruneAt = std::max(kFirstPrune, 2 * kept.subscriptions.size());
    }
    kept.subscriptions.push_back(std::move(subscription));
}

std::size_t SubscriptionKeeper::KeptCount(const Object& owner) const {
    const auto found = _kept.find(&owner);
    return found == _kept.end() ? 0 : found->second.subscriptions.size();
}

void SubscriptionKeeper::OnObjectDestroyed(Object& object) {
    const auto found = _kept.find(&object);
    if (found == _kept.end()) {
        return;
    }
    // Taken out first: a disposal may add subscriptions for other owners.
    std::vector<Subscription> ending = std::move(found->second.subscriptions);
    _kept.erase(found);
    for (Subscription& subscription : ending) {
        subscription.Dispose();
    }
}

}  // namespace engine::rx
