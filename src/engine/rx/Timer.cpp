#include "engine/rx/Timer.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sequence/DelayedCall.h"

namespace engine::rx {

namespace {

// Ends when the timer has fired or is disposed; the flag also keeps a disposal from inside onNext
// from being followed by onCompleted, since the running call itself cannot be freed then.
class TimerLink : public detail::SubscriptionLink {
public:
    TimerLink(std::shared_ptr<bool> live, DelayedCall call) : _live(std::move(live)), _call(call) {}
    void Dispose() override {
        *_live = false;
        _call.Cancel();
    }
    bool HasEnded() const override { return !*_live; }

private:
    std::shared_ptr<bool> _live;
    DelayedCall _call;
};

Subscription StartTimer(float seconds, Observer<Unit> observer) {
    World* world = World::Current();
    if (!world) {
        LogWarning("rx::Timer subscribed without a running world: it never fires");
        return {};
    }
    auto live = std::make_shared<bool>(true);
    DelayedCall call = Invoke(*world, seconds, [observer = std::move(observer), live] {
        if (observer.onNext) {
            observer.onNext(Unit{});
        }
        if (*live && observer.onCompleted) {
            observer.onCompleted();
        }
        *live = false;
    });
    return Subscription(std::make_shared<TimerLink>(std::move(live), call));
}

}  // namespace

Observable<Unit> Timer(float seconds) {
    return Observable<Unit>(
        [seconds](Observer<Unit> observer) { return StartTimer(seconds, std::move(observer)); });
}

}  // namespace engine::rx
