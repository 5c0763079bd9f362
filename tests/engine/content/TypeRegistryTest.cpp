/*
 * Exercises component type registration: a type's static Describe lists its fields, its Construct
 * injection and whether it is a registry, and RegisterComponentType turns that into a
 * ComponentTypeInfo. The small components at the top each cover one shape of Describe. The tests
 * register a type, look it up by instance or by name, then read fields or inject from a Container.
 * Registration has to come before the lookup, and a component has to live on a node of a TestWorld
 * before it is injected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ContentFixture.h"
#include "engine/content/AssetLoader.h"
#include "engine/di/Container.h"

using engine::FindComponentType;
using engine::Node;
using engine::di::Container;
using engine::testing::TestWorld;
using namespace content_test;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

struct Clock {
    int now = 7;
};
struct Bank {
    int gold = 3;
};
struct Audit {};

class Spender : public engine::LogicComponent {
public:
    Clock* clock = nullptr;
    const Bank* bank = nullptr;
    int price = 1;
    static void Describe(engine::TypeInfo<Spender>& t) {
        t.Field("price", &Spender::price).Inject(&Spender::Construct);
    }

private:
    // Takes one dependency by reference and one by const pointer, so both parameter forms are
    // resolved. It can stay private because Describe, a member, is what takes its address.
    void Construct(Clock& c, const Bank* b) {
        clock = &c;
        bank = b;
    }
};

// Takes its base's fields and injection, adds a field of its own and is a registry.
class Treasurer : public Spender {
public:
    int vault = 0;
    static void Describe(engine::TypeInfo<Treasurer>& t) {
        t.Base<Spender>().Field("vault", &Treasurer::vault).Registry();
    }
};

class Auditor : public engine::Component {
public:
    bool audited = false;
    static void Describe(engine::TypeInfo<Auditor>& t) { t.Inject(&Auditor::Construct); }
    void Construct(Clock&, Audit&) { audited = true; }
};

// Its field is called "type", the same key that names the component type in the data passed to
// ReadFields, so registering it has to fail.
class Reserved : public engine::Component {
public:
    int type = 0;
    static void Describe(engine::TypeInfo<Reserved>& t) { t.Field("type", &Reserved::type); }
};

// Keeps Describe private and lets the engine in.
class Private : public engine::Component {
    friend struct engine::ContentAccess;
    static void Describe(engine::TypeInfo<Private>& t) { t.Field("_secret", &Private::_secret); }
    int _secret = 0;
};

}  // namespace

TEST(ContentTypes, InjectionResolvesEveryConstructParameterFromTheContainerChain) {
    engine::RegisterComponentType<Spender>("Spender");
    TestWorld world;
    Spender& spender = world.CreateNode("Buyer").AddComponent<Spender>();
    Container project;
    Clock clock;
    project.BindInstance(clock);
    // The clock is bound in the parent and the bank in the child, so injecting from the scene
    // succeeds only if the lookup also climbs to the project.
    Container scene(&project);
    Bank bank;
    scene.BindInstance(bank);

    const engine::ComponentTypeInfo* type = FindComponentType(spender);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Name(), "Spender");
    EXPECT_TRUE(type->HasInjection());
    EXPECT_FALSE(type->IsRegistry());
    type->Inject(spender, scene);
    EXPECT_EQ(spender.clock, &clock);
    EXPECT_EQ(spender.bank, &bank);
}

TEST(ContentTypes, AMissingBindingNamesTheComponentItsNodeAndTheTypeInParameterOrder) {
    engine::RegisterComponentType<Auditor>("Auditor");
    TestWorld world;
    Auditor& auditor = world.CreateNode("Desk").AddComponent<Auditor>();
    // Neither Clock nor Audit is bound. The message has to name Clock because it is the first
    // parameter of Construct.
    Container empty;
    try {
        FindComponentType(auditor)->Inject(auditor, empty);
        FAIL() << "no MissingBinding";
    } catch (const engine::di::MissingBinding& missing) {
        EXPECT_THAT(missing.what(), AllOf(HasSubstr("Auditor on node 'Desk'"), HasSubstr("Clock")));
    }
    // Construct must not run at all when a dependency is missing.
    EXPECT_FALSE(auditor.audited);
}

TEST(ContentTypes, ADerivedTypeTakesItsBasesFieldsAndInjection) {
    engine::RegisterComponentType<Treasurer>("Treasurer");
    const engine::ComponentTypeInfo* type = FindComponentType("Treasurer");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsRegistry());
    EXPECT_NE(type->Fields().FindField("price"), nullptr);
    EXPECT_NE(type->Fields().FindField("vault"), nullptr);

    TestWorld world;
    Treasurer& treasurer = world.CreateNode("Vault").AddComponent<Treasurer>();
    engine::ReadContext context("test");
    // The "type" entry matches no field of Treasurer, yet reading must still succeed. The price
    // lands in the inherited member and the vault in its own.
    ASSERT_TRUE(type->ReadFields(treasurer, {{"type", "Treasurer"}, {"price", 5}, {"vault", 9}}, context));
    EXPECT_EQ(treasurer.price, 5);
    EXPECT_EQ(treasurer.vault, 9);

    Container container;
    Clock clock;
    Bank bank;
    container.BindInstance(clock);
    container.BindInstance(bank);
    type->Inject(treasurer, container);
    EXPECT_EQ(treasurer.clock, &clock);
}

TEST(ContentTypes, RegistrationIsIdempotentAndRefusesConflicts) {
    const engine::ComponentTypeInfo& first = engine::RegisterComponentType<Counter>("Counter");
    // Repeating the same type and name returns the very same object, so references kept from an
    // earlier registration stay usable.
    EXPECT_EQ(&engine::RegisterComponentType<Counter>("Counter"), &first);
    EXPECT_THROW(engine::RegisterComponentType<Doubler>("Counter"), std::logic_error);
    EXPECT_THROW(engine::RegisterComponentType<Counter>("Tally"), std::logic_error);
    // A refused registration must leave nothing behind under the rejected name.
    EXPECT_EQ(FindComponentType("Tally"), nullptr);
    EXPECT_THROW(engine::RegisterComponentType<Reserved>("Reserved"), std::logic_error);
    EXPECT_EQ(FindComponentType("Reserved"), nullptr);
}

TEST(ContentTypes, APrivateDescribeIsReachableThroughContentAccess) {
    engine::RegisterComponentType<Private>("Private");
    EXPECT_NE(FindComponentType("Private")->Fields().FindField("_secret"), nullptr);
}
