#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/rx/Subscription.h"

namespace engine::rx {

// The world's keeper of subscriptions that end with their owner (`Subscription::AddTo`): each is
// disposed when its owner is destroyed, in the order they were added. Those that ended on their own
// (a fired timer, a completed subject) are dropped as the owner's list grows, so a long-lived owner
// of many one-shot timers holds only the live ones. It has no frame step.
class SubscriptionKeeper : public WorldService {
public:
    explicit SubscriptionKeeper(World& world);

    void Keep(const Object& owner, Subscription subscription);
    std::size_t KeptCount(const Object& owner) const;  // subscriptions waiting for `owner`'s end

    // ---- World service -------------------------------------------------------------
    void OnObjectDestroyed(Object& object) override;

private:
    static constexpr std::size_t kFirstPrune = 16;

    struct Kept {
        std::vector<Subscription> subscriptions;
        std::size_t pruneAt = kFirstPrune;  // doubles past what a prune left: amortised constant cost
    };

    std::unordered_map<const Object*, Kept> _kept;
};

}  // namespace engine::rx
