/*
 * Checks the order, bookkeeping and failure behaviour of Event by letting handlers write lines
 * into one shared trace and comparing that trace after each raise. Listeners subscribe as a
 * receiver plus method and are removed by the same pair, while free callables are removed through
 * the EventHandle they got. Table cases replay subscription steps or change the list from inside a
 * handler; the remaining tests cover captures, exceptions, virtual methods and reference payloads.
 */
#include "engine/core/Event.h"

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// A receiver with two handlers that write "<name>.<handler>:<payload>" lines into a shared trace,
// and a one-shot action a test can arm to run inside its next call.
struct Listener {
    std::string name;
    Trace* trace;
    std::function<void()> once;

    void On(int value) { Record("On", value); }
    void Other(int value) { Record("Other", value); }

    // Writes the line before running the armed action, so whatever the action triggers appears
    // after this call in the trace.
    void Record(const char* handler, int value) {
        trace->push_back(name + "." + handler + ":" + std::to_string(value));
        if (once) {
            // The action is moved out before it is called, so a nested raise that reaches this
            // listener again finds nothing armed and cannot recurse without end.
            auto action = std::move(once);
            // A moved-from std::function is left in an unspecified state, so it is emptied
            // explicitly.
            once = nullptr;
            action();
        }
    }
};

class EventTest : public ::testing::Test {
protected:
    // Returns the lines of this one raise and leaves the trace empty. If a handler throws, the
    // exchange is skipped and the lines stay in the trace member.
    Trace RaiseAndTake(int value) {
        trace.clear();
        event.Raise(value);
        return std::exchange(trace, {});
    }

    // Shared by the listeners and the free handlers, which is what makes the order across
    // different receivers visible.
    Trace trace;
    Event<int> event;
    Listener a{"A", &trace, nullptr};
    Listener b{"B", &trace, nullptr};
    Listener c{"C", &trace, nullptr};
};

// ---- Subscription bookkeeping --------------------------------------------------------

enum class Op { Sub, Unsub, SubFree, UnsubFree };

struct Step {
    Op op;
    char listener;  // 'A', 'B', 'C' (member ops) or the free handler's name
    bool other;     // the receiver's second handler instead of `On`
};

struct ListCase {
    const char* name;
    std::vector<Step> steps;
    Trace expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class EventListTest : public EventTest, public ::testing::WithParamInterface<ListCase> {
protected:
    // Any letter other than 'A' or 'B' gives C. For the free steps, such as 'F', the result is
    // simply not used.
    Listener& ByName(char name) { return name == 'A' ? a : name == 'B' ? b : c; }

    void Apply(const Step& step) {
        Listener& listener = ByName(step.listener);
        auto method = step.other ? &Listener::Other : &Listener::On;
        switch (step.op) {
            case Op::Sub:
                event.Subscribe(&listener, method);
                break;
            case Op::Unsub:
                event.Unsubscribe(&listener, method);
                break;
            case Op::SubFree:
                // The letter is copied into the callable because it runs later, during the raise,
                // when the step reference is out of scope.
                handles.push_back(event.Subscribe([this, name = step.listener](int value) {
                    trace.push_back(std::string("free") + name + ":" + std::to_string(value));
                }));
                break;
            case Op::UnsubFree:
                // Removes the first free handler whatever letter the step carries. A SubFree step
                // has to come earlier, or at() throws.
                event.Unsubscribe(handles.at(0));
                break;
        }
    }

    // Filled in subscription order and not shrunk on removal, so index 0 stays the first free
    // handler.
    std::vector<EventHandle> handles;
};

TEST_P(EventListTest, RaiseCallsTheRegistrationsInOrder) {
    for (const Step& step : GetParam().steps) {
        Apply(step);
    }
    EXPECT_EQ(RaiseAndTake(7), GetParam().expected);
    // Each registration writes exactly one line per raise, so the length of the expected trace is
    // also the expected number of registrations.
    EXPECT_EQ(event.Count(), GetParam().expected.size());
}

// The order tells which duplicate was removed: after subscribing A, B, A and unsubscribing A once,
// "A, B" means the newest went, while removing the oldest would leave "B, A".
INSTANTIATE_TEST_SUITE_P(
    Cases, EventListTest,
    ::testing::Values(
        ListCase{"Empty", {}, {}},
        ListCase{"SubscriptionOrder",
                 {{Op::Sub, 'C', false}, {Op::Sub, 'A', false}, {Op::Sub, 'B', false}},
                 {"C.On:7", "A.On:7", "B.On:7"}},
        ListCase{"TwiceRunsTwice", {{Op::Sub, 'A', false}, {Op::Sub, 'A', false}}, {"A.On:7", "A.On:7"}},
        ListCase{
            "UnsubscribeRemovesTheMostRecent",
            {{Op::Sub, 'A', false}, {Op::Sub, 'B', false}, {Op::Sub, 'A', false}, {Op::Unsub, 'A', false}},
            {"A.On:7", "B.On:7"}},
        ListCase{"OneUnsubscribeRemovesOneOfTwo",
                 {{Op::Sub, 'A', false}, {Op::Sub, 'A', false}, {Op::Unsub, 'A', false}},
                 {"A.On:7"}},
        ListCase{"MissingPairChangesNothing",
                 {{Op::Sub, 'A', false}, {Op::Unsub, 'A', true}, {Op::Unsub, 'B', false}},
                 {"A.On:7"}},
        ListCase{
            "PairIsReceiverAndMethod",
            {{Op::Sub, 'A', false}, {Op::Sub, 'A', true}, {Op::Sub, 'B', false}, {Op::Unsub, 'A', false}},
            {"A.Other:7", "B.On:7"}},
        ListCase{"FreeHandlersKeepTheirPlace",
                 {{Op::Sub, 'A', false}, {Op::SubFree, 'F', false}, {Op::Sub, 'B', false}},
                 {"A.On:7", "freeF:7", "B.On:7"}},
        ListCase{"HandleRemovesItsFreeHandler",
                 {{Op::SubFree, 'F', false},
                  {Op::Sub, 'A', false},
                  {Op::SubFree, 'G', false},
                  {Op::UnsubFree, 'F', false}},
                 {"A.On:7", "freeG:7"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(EventTest, HandlesBelongToOneRegistrationOfOneEvent) {
    // Both handles come from the first subscription of their event, so a handle that was no more
    // than a per-event position would match the wrong event here.
    Event<int> otherEvent;
    const EventHandle mine = event.Subscribe([](int) {});
    const EventHandle theirs = otherEvent.Subscribe([](int) {});

    EXPECT_FALSE(event.Unsubscribe(theirs));
    EXPECT_FALSE(event.Unsubscribe(EventHandle{}));
    EXPECT_TRUE(event.Unsubscribe(mine));
    EXPECT_FALSE(event.Unsubscribe(mine));
    EXPECT_EQ(otherEvent.Count(), 1u);
}

// ---- Handlers that change the list while it is raised --------------------------------

struct ReentryCase {
    const char* name;
    std::function<void(Event<int>&, Listener&, Listener&, Listener&)> armA;  // runs in A's call
    Trace firstRaise;
    Trace secondRaise;
};
void PrintTo(const ReentryCase& c, std::ostream* os) {
    *os << c.name;
}

class EventReentryTest : public EventTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(EventReentryTest, ChangesDuringARaiseOnlyAffectLaterRaises) {
    event.Subscribe(&a, &Listener::On);
    event.Subscribe(&b, &Listener::On);
    // The change happens in A's first call, before B's turn. It is spent by then, so the second
    // raise shows the changed list without changing it again.
    a.once = [this] { GetParam().armA(event, a, b, c); };

    EXPECT_EQ(RaiseAndTake(1), GetParam().firstRaise);
    EXPECT_EQ(RaiseAndTake(2), GetParam().secondRaise);
}

// In the nested case A writes 1 and raises 9, which runs through A and B completely before the
// outer raise goes on to B with 1. Hence "A.On:1", "A.On:9", "B.On:9", "B.On:1".
INSTANTIATE_TEST_SUITE_P(
    Cases, EventReentryTest,
    ::testing::Values(
        ReentryCase{"SubscribeAnother",
                    [](Event<int>& e, Listener&, Listener&, Listener& c) { e.Subscribe(&c, &Listener::On); },
                    {"A.On:1", "B.On:1"},
                    {"A.On:2", "B.On:2", "C.On:2"}},
        ReentryCase{
            "UnsubscribeALaterOne",
            [](Event<int>& e, Listener&, Listener& b, Listener&) { e.Unsubscribe(&b, &Listener::On); },
            {"A.On:1", "B.On:1"},
            {"A.On:2"}},
        ReentryCase{
            "UnsubscribeItself",
            [](Event<int>& e, Listener& a, Listener&, Listener&) { e.Unsubscribe(&a, &Listener::On); },
            {"A.On:1", "B.On:1"},
            {"B.On:2"}},
        ReentryCase{"ResubscribeItselfMovesToTheEnd",
                    [](Event<int>& e, Listener& a, Listener&, Listener&) {
                        // Removal has to come first. Since unsubscribing takes the most recent
                        // match, subscribing first would remove the new registration and leave A
                        // in its old place.
                        e.Unsubscribe(&a, &Listener::On);
                        e.Subscribe(&a, &Listener::On);
                    },
                    {"A.On:1", "B.On:1"},
                    {"B.On:2", "A.On:2"}},
        ReentryCase{"SubscribeItselfAgain",
                    [](Event<int>& e, Listener& a, Listener&, Listener&) { e.Subscribe(&a, &Listener::On); },
                    {"A.On:1", "B.On:1"},
                    {"A.On:2", "B.On:2", "A.On:2"}},
        ReentryCase{"NestedRaiseRunsDepthFirst",
                    [](Event<int>& e, Listener&, Listener&, Listener&) { e.Raise(9); },
                    {"A.On:1", "A.On:9", "B.On:9", "B.On:1"},
                    {"A.On:2", "B.On:2"}}),
    [](const ::testing::TestParamInfo<ReentryCase>& info) { return std::string(info.param.name); });

// A free handler removed by an earlier handler of the same raise still runs, and its callable (with
// everything it captured) stays alive until that raise is over.
TEST_F(EventTest, FreeHandlerRemovedMidRaiseStillRunsOnItsCaptures) {
    std::string captured(64, 'x');  // long enough to live on the heap
    EventHandle later;
    event.Subscribe(&a, &Listener::On);
    later = event.Subscribe(
        [this, captured](int value) { trace.push_back(captured.substr(0, 3) + std::to_string(value)); });
    // A is subscribed first, so the removal happens before the free handler's turn in the same
    // raise.
    a.once = [&] { event.Unsubscribe(later); };

    EXPECT_EQ(RaiseAndTake(1), (Trace{"A.On:1", "xxx1"}));
    EXPECT_EQ(RaiseAndTake(2), (Trace{"A.On:2"}));
}

// ---- Failures --------------------------------------------------------------------------

TEST_F(EventTest, ExceptionStopsTheRaiseAndReachesTheRaiser) {
    event.Subscribe(&a, &Listener::On);
    // Throws for payload 1 and lets 2 pass, so the same subscriptions serve both the failing and
    // the working raise.
    const EventHandle thrower = event.Subscribe([](int value) {
        if (value == 1) {
            throw std::runtime_error("handler failed");
        }
    });
    event.Subscribe(&b, &Listener::On);

    EXPECT_THROW(event.Raise(1), std::runtime_error);
    // Read directly because the raise did not return normally. B is missing since the exception
    // ended the raise before its turn.
    EXPECT_EQ(trace, (Trace{"A.On:1"}));
    EXPECT_EQ(RaiseAndTake(2), (Trace{"A.On:2", "B.On:2"}));  // the list survives the failure
    EXPECT_TRUE(event.Unsubscribe(thrower));
}

// ---- Handler shapes ----------------------------------------------------------------------

struct Base {
    virtual ~Base() = default;
    virtual void Hit(int value) { log.push_back("Base" + std::to_string(value)); }
    void Peek(int value) const { log.push_back("Peek" + std::to_string(value)); }
    // Mutable so that the const handler Peek can still record its call.
    mutable Trace log;
};

struct Derived : Base {
    void Hit(int value) override { log.push_back("Derived" + std::to_string(value)); }
};

TEST(EventShapes, BaseMethodsVirtualDispatchAndConstMethods) {
    Event<int> event;
    Derived derived;
    event.Subscribe(&derived, &Base::Hit);  // a base class method through the derived receiver
    event.Subscribe(&derived, &Base::Peek);

    event.Raise(3);
    // "Derived3" shows that a pointer to the base's virtual method still reaches the override.
    EXPECT_EQ(derived.log, (Trace{"Derived3", "Peek3"}));

    EXPECT_TRUE(event.Unsubscribe(&derived, &Base::Hit));
    EXPECT_FALSE(event.Unsubscribe(&derived, &Base::Hit));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventShapes, ReferencePayloadsAreDeliveredWithoutCopies) {
    Event<const std::string&, int> event;
    const std::string message = "hello";
    // Holds addresses rather than text, so the comparison below passes only if the handler saw the
    // caller's own string.
    std::vector<const std::string*> seen;
    const auto first = event.Subscribe([&](const std::string& text, int) { seen.push_back(&text); });
    // A handler may take by value what the event passes by const reference; it then works on its
    // own copy.
    const auto second = event.Subscribe([&](std::string text, int number) {
        EXPECT_EQ(text, "hello");
        EXPECT_EQ(number, 4);
    });

    event.Raise(message, 4);
    EXPECT_EQ(seen, (std::vector<const std::string*>{&message}));
    event.Unsubscribe(first);
    event.Unsubscribe(second);
    EXPECT_TRUE(event.IsEmpty());
}

}  // namespace
}  // namespace engine
