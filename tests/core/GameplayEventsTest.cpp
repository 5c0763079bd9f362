#include "core/GameplayEvents.h"

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"

namespace {

// ---- Payload stand-ins --------------------------------------------------------------------

// Pointer payloads only travel through the hub, so distinct addresses are enough to see that the
// right one arrives. They are never dereferenced.
alignas(64) unsigned char g_pointees[3][64];
engine::Node* const kNode = reinterpret_cast<engine::Node*>(g_pointees[0]);
const OrbItemData* const kOrb = reinterpret_cast<const OrbItemData*>(g_pointees[1]);
CharacterBehaviour* const kCharacter = reinterpret_cast<CharacterBehaviour*>(g_pointees[2]);

std::string Text(const void* pointer) {
    static const std::map<const void*, std::string> kNames = {
        {kNode, "node"}, {kOrb, "orb"}, {kCharacter, "character"}, {nullptr, "null"}};
    const auto found = kNames.find(pointer);
    return found != kNames.end() ? found->second : "unknown pointer";
}
std::string Text(int value) {
    return std::to_string(value);
}
std::string Text(bool value) {
    return value ? "true" : "false";
}
std::string Text(const std::string& value) {
    return '"' + value + '"';
}
std::string Text(PortalType value) {
    return "PortalType " + Text(static_cast<int>(value));
}
std::string Text(HapticImpactType value) {
    return "HapticImpactType " + Text(static_cast<int>(value));
}
std::string Text(VFXType value) {
    return "VFXType " + Text(static_cast<int>(value));
}
std::string Text(const glm::vec3& value) {
    std::ostringstream out;
    out << '(' << value.x << ' ' << value.y << ' ' << value.z << ')';
    return out.str();
}

template <class... Args>
std::string Payload(const Args&... args) {
    std::string joined;
    ((joined += (joined.empty() ? "" : ", ") + Text(args)), ...);
    return joined;
}

// ---- The table of events ------------------------------------------------------------------

struct Delivery {
    std::string event;
    std::string payload;
    friend bool operator==(const Delivery&, const Delivery&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Delivery& d) {
        return out << d.event << '(' << d.payload << ')';
    }
};
using Deliveries = std::vector<Delivery>;

// How to listen to one event: subscribe a recorder, and how to take it off again.
struct Hook {
    std::function<std::function<void()>(Deliveries&)> listen;  // returns the unsubscribe
    std::function<std::size_t()> count;
};

template <class... Args>
Hook HookOf(const char* name, engine::Event<Args...>& event) {
    return {[name, &event](Deliveries& out) -> std::function<void()> {
                const engine::EventHandle handle = event.Subscribe([name, &out](Args... args) {
                    out.push_back({name, Payload(args...)});
                });
                return [&event, handle] { event.Unsubscribe(handle); };
            },
            [&event] { return event.Count(); }};
}

#define HOOK(event) #event, HookOf(#event, GameplayEvents::event)

struct EventRow {
    const char* event;
    Hook hook;
    std::function<void()> send;
    std::string payload;  // what a listener must receive, in order
};
void PrintTo(const EventRow& row, std::ostream* out) {
    *out << row.event;
}

using GE = GameplayEvents;

const std::vector<EventRow>& Rows() {
    static const std::vector<EventRow> rows = {
        {HOOK(GameStartEvent), [] { GE::SendGameStartEvent(); }, ""},
        {HOOK(LevelCompleteEvent), [] { GE::SendLevelCompleteEvent(); }, ""},
        {HOOK(ItemCollectedEvent), [] { GE::SendItemCollectedEvent(); }, ""},
        {HOOK(ItemDroppedEvent), [] { GE::SendItemDroppedEvent(); }, ""},
        {HOOK(FtueCameraEvent), [] { GE::SendFtueCameraEvent(kNode); }, "node"},
        {HOOK(HapticAction), [] { GE::SendHapticFeedBack(HapticImpactType::Heavy); }, "HapticImpactType 2"},
        {HOOK(BloodCDroppedEvent), [] { GE::SendBloodDroppedEvent(); }, ""},
        {HOOK(TeleportAction), [] { GE::SendTeleportAction(kNode, PortalType::EndTrigger); },
         "node, PortalType 2"},
        {HOOK(OnPlayerDeathAction), [] { GE::SendOnPlayerDeathAction(); }, ""},
        {HOOK(SpawnBloodAction),
         [] {
             GE::SendDropBloodAction(7, {1.5f, -2.f, 30.25f});
         },
         "7, (1.5 -2 30.25)"},
        {HOOK(GrantCow), [] { GE::SendGrantCowAction(); }, ""},
        {HOOK(FtueMessageAction), [] { GE::SendFtueMessageAction("Drink from the cow"); },
         "\"Drink from the cow\""},
        {HOOK(FtueHideEvent), [] { GE::SendFtueHideEvent(); }, ""},
        {HOOK(CameraShakeEvent), [] { GE::SendCameraShakeEvent(); }, ""},
        {HOOK(PauseEvent), [] { GE::SendPauseEvent(true); }, "true"},
        {HOOK(CollectableEvent), [] { GE::SendCollectaleEvent(kNode); }, "node"},
        {HOOK(EnemySpottedEvent), [] { GE::SendEnemySpottedEvent(); }, ""},
        {HOOK(ResourceUnlockedEvent), [] { GE::SendResourceUnlockedEvent(); }, ""},
        {HOOK(VFXAction),
         [] {
             GE::SendVFXAction(VFXType::teleport, {0.f, 1.f, -4.5f});
         },
         "VFXType 9, (0 1 -4.5)"},
        {HOOK(BattleOverEvent), [] { GE::SendBattleOverEvent(); }, ""},
        {HOOK(CowUnlockedAction), [] { GE::SendCowUnlockedAction(); }, ""},
        {HOOK(WhistleAction), [] { GE::SendWhistleAction(); }, ""},
        {HOOK(FtueArrowAction), [] { GE::SendFtueArrowAction(kNode); }, "node"},
        {HOOK(BattleOverAction), [] { GE::SendBattleOverAction(); }, ""},
        {HOOK(ReloadLevel), [] { GE::SendReloadLevel(); }, ""},
        {HOOK(BatSpawnEvent), [] { GE::SendBatSpawnEvent(); }, ""},
        {HOOK(OpenShopEvent), [] { GE::SendOpenShopEvent(); }, ""},
        {HOOK(CloseShopEvent), [] { GE::SendCloseShopEvent(); }, ""},
        {HOOK(PortalExitAction), [] { GE::SendPortalExitAction(); }, ""},
        {HOOK(UpgradeAction), [] { GE::SendUpgradeAction(); }, ""},
        {HOOK(AddOrbItemAction), [] { GE::SendAddOrbItemAction(kOrb); }, "orb"},
        {HOOK(RemoveOrbItemAction), [] { GE::SendRemoveOrbItemAction(kOrb); }, "orb"},
        {HOOK(ToggleMovement), [] { GE::SendToggleMovementAction(false); }, "false"},
        {HOOK(CharacterDeadEvent), [] { GE::SendCharacterDeadEvent(kCharacter); }, "character"},
        {HOOK(CompleteTutorialFightEvent), [] { GE::SendCompleteTutorialFightEvent(); }, ""},
        {HOOK(HealAction), [] { GE::SendHealAction(); }, ""},
        {HOOK(CharacterLevelUpdateAction), [] { GE::SendCharacterLevelUpdateAction(3); }, "3"},
        {HOOK(TapToPlayAction), [] { GE::SendTapToPlayEvent(); }, ""},
    };
    return rows;
}

// Every test leaves the process-wide lists as it found them: empty.
void ExpectEveryListEmpty() {
    for (const EventRow& row : Rows()) {
        EXPECT_EQ(row.hook.count(), 0u) << row.event << " still has listeners";
    }
}

class GameplayEventsTest : public ::testing::Test {
protected:
    void SetUp() override { ExpectEveryListEmpty(); }
    void TearDown() override { ExpectEveryListEmpty(); }
};

// ---- Each raise operation raises its own event, with its payload, and nothing else ---------------

class EveryEventTest : public GameplayEventsTest, public ::testing::WithParamInterface<EventRow> {};

TEST_P(EveryEventTest, RaiseDeliversThePayloadToItsOwnListenersOnly) {
    const EventRow& row = GetParam();
    row.send();  // nobody listens yet: nothing happens

    Deliveries deliveries;
    std::vector<std::function<void()>> unsubscribes;
    for (const EventRow& each : Rows()) {
        unsubscribes.push_back(each.hook.listen(deliveries));
    }
    unsubscribes.push_back(row.hook.listen(deliveries));  // a second listener of this one event

    row.send();
    for (const auto& unsubscribe : unsubscribes) {
        unsubscribe();
    }
    EXPECT_EQ(deliveries, (Deliveries{{row.event, row.payload}, {row.event, row.payload}}));
}

INSTANTIATE_TEST_SUITE_P(Hub, EveryEventTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<EventRow>& info) { return info.param.event; });

TEST(GameplayEventsTable, CoversEveryEventOnce) {
    std::set<std::string> names;
    for (const EventRow& row : Rows()) {
        names.insert(row.event);
    }
    EXPECT_EQ(names.size(), 38u);
    EXPECT_EQ(Rows().size(), 38u);
}

// ---- Delivery order across events ---------------------------------------------------------

// A handler that raises another event finishes that one (all of its listeners) before the next
// listener of the first event runs.
TEST_F(GameplayEventsTest, EventRaisedFromAHandlerIsDeliveredDepthFirst) {
    std::vector<std::string> order;
    const auto first = GE::BattleOverAction.Subscribe([&] {
        order.push_back("battle:first");
        GE::SendVFXAction(VFXType::poof, {});
    });
    const auto second = GE::BattleOverAction.Subscribe([&] { order.push_back("battle:second"); });
    const auto vfxA = GE::VFXAction.Subscribe([&](VFXType, glm::vec3) { order.push_back("vfx:a"); });
    const auto vfxB = GE::VFXAction.Subscribe([&](VFXType, glm::vec3) { order.push_back("vfx:b"); });

    GE::SendBattleOverAction();
    EXPECT_EQ(order, (std::vector<std::string>{"battle:first", "vfx:a", "vfx:b", "battle:second"}));

    GE::BattleOverAction.Unsubscribe(first);
    GE::BattleOverAction.Unsubscribe(second);
    GE::VFXAction.Unsubscribe(vfxA);
    GE::VFXAction.Unsubscribe(vfxB);
}

// ---- Listener components --------------------------------------------------------------------

// Listens to `HealAction` while active, the way the game's listeners do, and writes its node's name
// into a journal the test owns (so it can be read after the listener is freed). `onHeal` lets a test
// act from inside the raise.
struct HealListener : engine::LogicComponent {
    explicit HealListener(std::vector<std::string>& journal) : journal(&journal) {}
    void OnActivate() override { GE::HealAction.Subscribe(this, &HealListener::Heal); }
    void OnDeactivate() override { GE::HealAction.Unsubscribe(this, &HealListener::Heal); }
    void Heal() {
        journal->push_back(GetNode().Name());
        if (onHeal) {
            onHeal();
        }
    }

    std::vector<std::string>* journal;
    std::function<void()> onHeal;
};

// Raises `HealAction` from inside a frame, as gameplay code does.
struct HealRaiser : engine::LogicComponent {
    void Update() override {
        if (armed) {
            armed = false;
            GE::SendHealAction();
        }
    }
    bool armed = false;
};

using Journal = std::vector<std::string>;

class ListenerComponentTest : public GameplayEventsTest {
protected:
    HealListener& AddListener(engine::Scene& target, const char* name) {
        return target.CreateNode(name).AddComponent<HealListener>(journal);
    }
    // One frame in which `HealAction` is raised from an Update; returns who heard it.
    Journal RaiseInFrame() {
        journal.clear();
        raiser->armed = true;
        world->Step();
        return std::exchange(journal, {});
    }
    Journal RaiseNow() {
        journal.clear();
        GE::SendHealAction();
        return std::exchange(journal, {});
    }
    void TearDown() override {
        world.reset();  // unloading everything deactivates every listener
        GameplayEventsTest::TearDown();
    }

    Journal journal;
    std::unique_ptr<engine::testing::TestWorld> world = std::make_unique<engine::testing::TestWorld>();
    engine::Scene& scene = world->GetScene();
    HealRaiser* raiser = &world->GetWorld().PersistentScene().CreateNode("Raiser").AddComponent<HealRaiser>();
};

TEST_F(ListenerComponentTest, HearsEventsOnlyWhileActiveAndEnabled) {
    HealListener& listener = AddListener(scene, "Listener");
    EXPECT_EQ(RaiseNow(), Journal{"Listener"});

    listener.GetNode().SetActive(false);
    EXPECT_EQ(RaiseNow(), Journal{});
    listener.GetNode().SetActive(true);
    listener.SetEnabled(false);
    EXPECT_EQ(RaiseNow(), Journal{});
    listener.SetEnabled(true);
    EXPECT_EQ(RaiseNow(), Journal{"Listener"});
    EXPECT_EQ(GE::HealAction.Count(), 1u);
}

TEST_F(ListenerComponentTest, ListenerUnderAnInactiveParentWaitsForIt) {
    engine::Node& parent = scene.CreateNode("Parent");
    parent.SetActive(false);
    parent.CreateChild("Child").AddComponent<HealListener>(journal);
    EXPECT_EQ(RaiseNow(), Journal{});

    parent.SetActive(true);
    EXPECT_EQ(RaiseNow(), Journal{"Child"});
}

// What one listener's handler does to another listener in the middle of a raise. The other one was
// in the list when the raise began, so it is still called in that raise, and it is alive for it:
// destruction and unloading wait for the end of the frame.
enum class MidRaise { Deactivate, Destroy, UnloadScene };

struct MidRaiseCase {
    const char* name;
    MidRaise action;
};
void PrintTo(const MidRaiseCase& c, std::ostream* out) {
    *out << c.name;
}

class MidRaiseTest : public ListenerComponentTest, public ::testing::WithParamInterface<MidRaiseCase> {
protected:
    void Act(engine::Node& victim) {
        switch (GetParam().action) {
            case MidRaise::Deactivate:
                victim.SetActive(false);
                break;
            case MidRaise::Destroy:
                world->GetWorld().Destroy(victim);
                break;
            case MidRaise::UnloadScene:
                world->GetWorld().UnloadScene(victim.GetScene());
                break;
        }
    }
};

TEST_P(MidRaiseTest, OtherListenerIsCalledSafelyThenGone) {
    engine::Scene& level = world->GetWorld().CreateScene("Level", 1);
    HealListener& first = AddListener(scene, "First");
    HealListener& second = AddListener(level, "Second");
    const engine::Ref<HealListener> secondRef(second);
    first.onHeal = [&] { Act(second.GetNode()); };

    EXPECT_EQ(RaiseInFrame(), (Journal{"First", "Second"}));
    EXPECT_EQ(secondRef.IsAlive(), GetParam().action == MidRaise::Deactivate);

    first.onHeal = nullptr;
    EXPECT_EQ(RaiseInFrame(), Journal{"First"});
    EXPECT_EQ(GE::HealAction.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MidRaiseTest,
                         ::testing::Values(MidRaiseCase{"Deactivate", MidRaise::Deactivate},
                                           MidRaiseCase{"Destroy", MidRaise::Destroy},
                                           MidRaiseCase{"UnloadScene", MidRaise::UnloadScene}),
                         [](const ::testing::TestParamInfo<MidRaiseCase>& info) { return info.param.name; });

// The level end unloads the game scene and builds the next one from inside a handler. Every old
// listener still hears the raise that was running; only the new scene's listener hears the next one,
// and no freed listener is ever reached.
TEST_F(ListenerComponentTest, SceneReloadedFromAHandlerSwapsTheListeners) {
    engine::World& engineWorld = world->GetWorld();
    engine::Scene* level = &engineWorld.CreateScene("Game", 1);
    HealListener& loader = AddListener(*level, "Loader");
    AddListener(*level, "OldA");
    AddListener(*level, "OldB");
    loader.onHeal = [&] {
        engineWorld.UnloadScene(*level);
        level = &engineWorld.CreateScene("Game", 1);
        AddListener(*level, "Fresh");
    };

    EXPECT_EQ(RaiseInFrame(), (Journal{"Loader", "OldA", "OldB"}));
    EXPECT_EQ(RaiseInFrame(), Journal{"Fresh"});
    EXPECT_EQ(GE::HealAction.Count(), 1u);
}

}  // namespace
