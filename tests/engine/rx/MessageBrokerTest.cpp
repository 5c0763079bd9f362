/*
 * Checks a broker that hands each published value to the callbacks subscribed for that value's
 * type, at the moment of publishing. The tests subscribe with Receive and Subscribe, publish, and
 * compare a local list or sum with what should have been heard. The returned Subscription has to
 * be held, since destroying it ends the delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/rx/MessageBroker.h"
#include "engine/testing/TestWorld.h"

using engine::rx::MessageBroker;
using engine::rx::Subscription;

namespace {

struct LoadOperation {
    std::string scene;
};
using StartUp = std::pair<LoadOperation*, float>;

TEST(RxMessageBroker, OnePublicationIsHeardByEveryReceiverOfItsType) {
    MessageBroker broker;
    LoadOperation load{"Game"};
    std::vector<std::string> heard;
    Subscription a = broker.Receive<StartUp>().Subscribe([&heard](const StartUp& m) {
        heard.push_back("a:" + m.first->scene + ":" + std::to_string(m.second));
    });
    Subscription b = broker.Receive<StartUp>().Subscribe(
        [&heard](const StartUp& m) { heard.push_back("b:" + m.first->scene); });
    // StartUp and int are separate channels, so this callback stays silent and adds no "int" to
    // the expected list.
    Subscription other = broker.Receive<int>().Subscribe([&heard](int) { heard.push_back("int"); });
    broker.Publish(StartUp{&load, 1.5f});
    // std::to_string prints a float with six decimals, so 1.5f reads 1.500000.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Game:1.500000", "b:Game"}));
}

TEST(RxMessageBroker, MessagePublishedBeforeAnyReceiverIsNotKept) {
    MessageBroker broker;
    broker.Publish(7);
    int heard = 0;
    Subscription s = broker.Receive<int>().Subscribe([&heard](int v) { heard += v; });
    broker.Publish(3);
    s.Dispose();
    broker.Publish(100);
    // The 7 came before the subscription and the 100 after Dispose, which leaves 3.
    EXPECT_EQ(heard, 3);
}

TEST(RxMessageBroker, ReceiverMaySubscribeToOtherTypesAndPublishWhileHearing) {
    MessageBroker broker;
    std::vector<std::string> heard;
    std::vector<Subscription> added;
    Subscription s = broker.Receive<int>().Subscribe([&](int v) {
        for (int i = 0; i < 8; ++i) {  // enough new types to make the broker's table grow
            added.push_back(broker.Receive<std::vector<int>>().Subscribe([](const std::vector<int>&) {}));
        }
        // Subscribed before the nested Publish below, so it hears "from 1" while the callback for
        // 1 is still running.
        added.push_back(
            broker.Receive<std::string>().Subscribe([&heard](const std::string& m) { heard.push_back(m); }));
        broker.Publish(std::string("from ") + std::to_string(v));
    });
    broker.Publish(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"from 1"}));
}

TEST(RxMessageBroker, EachWorldHasItsOwnDefaultBroker) {
    int heard = 0;
    {
        engine::testing::TestWorld world;
        MessageBroker& broker = world.GetWorld().Service<MessageBroker>();
        EXPECT_EQ(&MessageBroker::Default(), &broker);
        Subscription s = MessageBroker::Default().Receive<int>().Subscribe([&heard](int v) { heard += v; });
        broker.Publish(1);
        engine::testing::TestWorld next;  // the next world to run
        // Default now names the newer world's broker, where nobody subscribed, so the 10 is lost
        // and the sum stays at 1.
        MessageBroker::Default().Publish(10);
    }
    EXPECT_EQ(heard, 1);
}

}  // namespace
