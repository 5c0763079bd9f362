/*
 * Drives a Subject by hand with OnNext and OnCompleted and records what its subscribers hear. The
 * cases cover delivery order, changes made to the subscriber list from inside a callback, release
 * of captured state, completion, and a Subject that dies before its subscriptions. The
 * Subscription handles carry the control: disposing, destroying or overwriting one ends its
 * callback's deliveries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rx/Subject.h"

using engine::rx::Subject;
using engine::rx::Subscription;

namespace {

using Journal = std::vector<std::string>;

TEST(RxSubject, CallsSubscribersInOrderUntilEachIsDisposed) {
    Subject<int> subject;
    Journal journal;
    Subscription first = subject.Subscribe([&journal](int v) { journal.push_back("a" + std::to_string(v)); });
    // Held in an optional so that reset can destroy the handle itself, as opposed to calling
    // Dispose on it.
    std::optional<Subscription> second =
        subject.Subscribe([&journal](int v) { journal.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    first.Dispose();
    subject.OnNext(2);
    second.reset();  // destroyed: disposed
    subject.OnNext(3);
    EXPECT_EQ(journal, (Journal{"a1", "b1", "b2"}));
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_TRUE(first.IsDisposed());
}

TEST(RxSubject, SubscribingOrDisposingDuringARaiseChangesOnlyWhatIsRightToChange) {
    Subject<int> subject;
    Journal journal;
    std::optional<Subscription> victim;
    std::optional<Subscription> late;
    // Declared empty first because the callback below captures it by reference and disposes it
    // when called.
    Subscription self;
    Subscription killer = subject.Subscribe([&](int v) {
        journal.push_back("killer" + std::to_string(v));
        victim.reset();  // a later subscriber of this very raise
        if (!late) {
            late = subject.Subscribe([&journal](int w) { journal.push_back("late" + std::to_string(w)); });
        }
    });
    self = subject.Subscribe([&](int v) {
        journal.push_back("self" + std::to_string(v));
        self.Dispose();  // its own callback is running
    });
    victim = subject.Subscribe([&journal](int v) { journal.push_back("victim" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    // In the first raise victim is removed before its turn, and late, added midway, is not called;
    // the first value late hears is the 2.
    EXPECT_EQ(journal, (Journal{"killer1", "self1", "killer2", "late2"}));
}

TEST(RxSubject, DisposedSubscriberReleasesItsCallbacks) {
    Subject<int> subject;
    auto held = std::make_shared<int>(0);
    Subscription self;
    self = subject.Subscribe([held, &self](int) { self.Dispose(); });
    // One reference is the local held, the other the copy captured by the callback.
    EXPECT_EQ(held.use_count(), 2);
    subject.OnNext(1);  // disposed inside its own call: released right after it
    EXPECT_EQ(held.use_count(), 1);

    Subscription plain = subject.Subscribe([held](int) {});
    plain.Dispose();
    EXPECT_EQ(held.use_count(), 1);
}

TEST(RxSubject, CompletionIsFinal) {
    Subject<int> subject;
    Journal journal;
    Subscription subscription = subject.Subscribe([&journal](int v) { journal.push_back(std::to_string(v)); },
                                                  [&journal] { journal.push_back("done"); });
    subject.OnNext(1);
    subject.OnCompleted();
    subject.OnNext(2);
    subject.OnCompleted();
    // Subscribing after completion calls the completion callback at once and gives no values.
    Subscription late = subject.Subscribe([&journal](int) { journal.push_back("late value"); },
                                          [&journal] { journal.push_back("late done"); });
    EXPECT_EQ(journal, (Journal{"1", "done", "late done"}));
    EXPECT_TRUE(subject.IsCompleted());
    EXPECT_FALSE(subject.HasObservers());
}

TEST(RxSubject, SubjectDestroyedByItsSubscriberOrBeforeItsSubscriptions) {
    auto subject = std::make_unique<Subject<int>>();
    Journal journal;
    Subscription destroyer = subject->Subscribe([&](int) {
        journal.push_back("destroyer");
        // Destroys the Subject while its own OnNext is on the stack; the subscriber after it must
        // still be called.
        subject.reset();
    });
    Subscription after = subject->Subscribe([&journal](int) { journal.push_back("after"); });
    // Taken while the Subject lives, to be subscribed to once it is gone.
    const auto stream = subject->AsObservable();
    subject->OnNext(1);  // the raise that began goes on to its end
    EXPECT_EQ(journal, (Journal{"destroyer", "after"}));
    after.Dispose();  // its subject is gone: nothing to remove it from
    // The stream outlives its Subject, but a subscription made through it comes back already
    // disposed.
    EXPECT_TRUE(stream.Subscribe([](int) {}).IsDisposed());
}

TEST(RxSubject, ObservableSubscribesToTheSubject) {
    Subject<std::string> subject;
    std::string heard;
    Subscription subscription =
        subject.AsObservable().Subscribe([&heard](const std::string& s) { heard += s; });
    subject.OnNext("x");
    subject.OnNext("y");
    EXPECT_EQ(heard, "xy");
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

TEST(RxSubscription, FromActionRunsOnceAndMoveAssignmentEndsTheOldOne) {
    int disposed = 0;
    Subscription a = Subscription::FromAction([&disposed] { ++disposed; });
    // Overwriting the handle runs the first action, giving 1; the second adds 10 on the first
    // Dispose and nothing on the repeat, giving 11.
    a = Subscription::FromAction([&disposed] { disposed += 10; });
    EXPECT_EQ(disposed, 1);
    a.Dispose();
    a.Dispose();
    EXPECT_EQ(disposed, 11);
}

}  // namespace
