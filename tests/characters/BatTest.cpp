/*
 * Runs a single bat through its states in a loaded scene: harvesting and delivering blood,
 * resting, fighting, following, teleporting and dying. The fixture describes the scene as JSON,
 * and tests adjust the nodes before starting it. They then request states or report contacts, step
 * frames, and check the state, the positions, the event counters and the error log. A fake base
 * records the bats struck off, so no real base is needed. The last test leaves the fixture aside
 * and checks the bat that the game ships.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../core/EconomyFixture.h"
#include "characters/AnimatorHelper.h"
#include "characters/Bat.h"
#include "characters/CharactersTypes.h"
#include "characters/Cow.h"
#include "characters/HealthSystem.h"
#include "characters/IBatBase.h"
#include "core/GameplayEvents.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderTypes.h"
#include "engine/testing/TestWorld.h"
#include "items/ItemsTypes.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "presentation/UIManager.h"

namespace bat_test {
namespace {

using NPCState = Bat::NPCState;

// Stands in for the bat base: it only hears which bats died.
class FakeBatBase : public engine::Component, public IBatBase {
public:
    // Records each call without filtering, so a bat struck off twice would show up twice; the
    // death test relies on that.
    void RemoveBats(Bat& bat) override { removed.push_back(&bat); }
    std::vector<Bat*> removed;
};

// One bat on a 60 m floor with a cow 10 m east, the orb's drop zone 10 m west and the counted pile of
// the economy fixture as its orb. The bat flies 1 m above the ground at 5 m/s; a blood drop lands on
// the pile as the orb's own add routine would put it there.
class BatTest : public economy_test::EconomyFixture {
protected:
    // The fake base is registered under the name its node's JSON uses, and must be so before the
    // scene is loaded.
    void SetUp() override {
        EconomyFixture::SetUp();
        RegisterItemsTypes();
        RegisterCharactersTypes();
        RegisterPresentationTypes();
        RegisterPlayerTypes();
        engine::RegisterRenderTypes();
        engine::RegisterNavigationTypes();
        engine::RegisterComponentType<FakeBatBase>("Test.FakeBatBase");
        WriteAsset("Ostravine/SaveSettings", R"({"kind": "asset", "type": "SaveSettings", "fields": {}})");
        WriteAsset("Cows/Test", R"({"kind": "asset", "type": "CowSettings",
            "fields": {"MaxHp": 10, "DamageWaitTime": 0.5, "RespawnTIme": 100}})");
        // Shared by the bat and both foes. The figures the tests work with come from here: 5 m/s,
        // an attack range of 3 m, 10 health, and 60 attacks a minute of damage 1.
        WriteAsset("Characters/TestBat", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MovementSpeed": 5, "AttackRange": 3, "MaxHp": 10, "ChaseRange": 20,
                       "BaseDamage": 1, "AttackRate": 60}})");
        // Each stat starts at 0 and has one tier at a cost of 1, which is the amount BuyStat()
        // adds to the money.
        stats = nlohmann::json::parse(R"([
            {"StatId": "bat_capacity", "BaseValue": 0, "UpgradeTiers": [{"cost": 1, "value": 5}]},
            {"StatId": "bat_speed", "BaseValue": 0, "UpgradeTiers": [{"cost": 1, "value": 2.5}]},
            {"StatId": "bat_attack", "BaseValue": 0, "UpgradeTiers": [{"cost": 1, "value": 2}]}])");
        // The bat is at index 4, which the stopping distance test uses to change it before the
        // start.
        extraNodes = {Ground(),
                      CowNode({10.f, 0.f, 0.f}),
                      DropZone(),
                      BaseNode(),
                      BatContent(),
                      EnemyContent("foe", "Foe"),
                      EnemyContent("other", "Other")};
        // Does the orb's part: each delivery is counted and also put on the pile, so the pile
        // really fills up and can send the bat to rest.
        _dropped = GameplayEvents::BloodCDroppedEvent.Subscribe([this] {
            ++drops;
            Pile().AddPickUpItem();
        });
        _granted = GameplayEvents::GrantCow.Subscribe([this] { ++grants; });
    }
    // The subscriptions capture this and the shop flag is static, so both have to be cleared
    // before the next test runs.
    void TearDown() override {
        UIManager::ShopOpen = false;
        GameplayEvents::BloodCDroppedEvent.Unsubscribe(_dropped);
        GameplayEvents::GrantCow.Unsubscribe(_granted);
        EconomyFixture::TearDown();
    }

    // Creates missing folders and overwrites an existing file; the path carries no extension.
    static void WriteAsset(const std::string& path, const std::string& text) {
        const std::filesystem::path file = engine::AssetsRoot() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The top of the 1 m thick box lies at y 0, so a base offset of 1 puts the bat at y 1.
    static nlohmann::json Ground() {
        return nlohmann::json::parse(R"({"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "_size": [60, 1, 60]}, {"type": "NavMeshSource"},
            {"type": "NavMeshSurface", "_buildOnStart": true, "_agentRadius": 0.3}]})");
    }
    // The references need the fixed ids, while the tests find the cow by its name. The skeleton
    // starts hidden and the body shown, as for a living cow.
    static nlohmann::json CowNode(const glm::vec3& at) {
        return {{"id", "cow"},
                {"name", "Daisy"},
                {"position", {at.x, at.y, at.z}},
                {"components",
                 {{{"type", "HealthSystem"}},
                  {{"type", "Cow"},
                   {"_id", "cow_"},
                   {"_cowSettings", {{"asset", "Cows/Test"}}},
                   {"_healthSystem", {{"ref", "cow"}}},
                   {"_cowDeadBody", {{"ref", "cow-body"}}},
                   {"_cowSkeleton", {{"ref", "cow-skeleton"}}}}}},
                {"children",
                 {{{"id", "cow-body"}, {"name", "Body"}},
                  {{"id", "cow-skeleton"}, {"name", "Skeleton"}, {"active", false}}}}};
    }
    static nlohmann::json DropZone() {
        return nlohmann::json::parse(R"({"id": "drop", "name": "DropZone", "position": [-10, 0, 0]})");
    }
    // The name in "type" must match the one registered in SetUp().
    static nlohmann::json BaseNode() {
        return nlohmann::json::parse(R"({"id": "base", "name": "Base", "components": [
            {"type": "Test.FakeBatBase"}]})");
    }
    // The layer fields are bit masks: 512 is 1 << 9, the layer the foes' bodies are on, and 128 is
    // 1 << 7. An acceleration of 50 brings the bat to its 5 m/s in about 0.1 s, so travel times
    // are close to distance / 5. The Bat component stands fourth, at index 3, which a test relies
    // on. The vial starts hidden, so seeing it means that blood is being carried.
    static nlohmann::json BatContent() {
        return nlohmann::json::parse(R"({"id": "bat", "name": "Bat", "tag": "unit", "position": [0, 1, 0],
            "components": [
            {"type": "HealthSystem"},
            {"type": "NavMeshAgent", "_radius": 0.3, "_height": 0.5, "_baseOffset": 1,
             "_acceleration": 50, "_angularSpeed": 720},
            {"type": "SphereCollider", "_isTrigger": true, "_radius": 3},
            {"type": "Bat", "_settings": {"asset": "Characters/TestBat"}, "_healthSystem": {"ref": "bat"},
             "_teamType": "PlayerTeam", "_targetType": "Secondary",
             "_chassis": {"ref": "bat-chassis"}, "_rangeCollider": {"ref": "bat"},
             "_stoppingDistance": 1, "_distance": 2.5, "_bloodVile": {"ref": "bat-vial"},
             "_bloodOrb": {"ref": "pile"}, "_dropZone": {"ref": "drop"},
             "_enemyLayer": 512, "_wallLayer": 128}],
            "children": [{"id": "bat-chassis", "name": "Chassis", "rotation": {"euler": [0, 90, 0]}},
                         {"id": "bat-vial", "name": "Vial", "active": false}]})");
    }

    // A foe 25 m north, out of everyone's way until a case brings it in; its 1 m body is on layer 9.
    static nlohmann::json EnemyContent(const std::string& id, const std::string& name) {
        // The 25 m are beyond the bat's chase range of 20, and no foe is noticed by chance.
        nlohmann::json foe = nlohmann::json::parse(R"({"tag": "unit", "layer": 9, "position": [0, 1, 25],
            "components": [{"type": "HealthSystem"}, {"type": "BoxCollider", "_size": [1, 1, 1]},
            {"type": "CharacterBehaviour", "_settings": {"asset": "Characters/TestBat"},
             "_teamType": "EnemyTeam", "_targetType": "Secondary"}]})");
        foe["id"] = id;
        foe["name"] = name;
        // The health reference must name the foe's own node, which is known only from the
        // parameter. Index 2 is the CharacterBehaviour in the list above.
        foe["components"][2]["_healthSystem"] = {{"ref", id}};
        return foe;
    }

    ::Bat& TheBat() { return Find<::Bat>("Bat"); }
    CharacterBehaviour& Foe() { return Find<CharacterBehaviour>("Foe"); }
    // What the bat's detection volume reports of the foe.
    void FoeTouches(bool stays) {
        // Calls the contact methods by hand with the colliders physics would pass, so the foe does
        // not have to be inside the 3 m sphere.
        auto& own = Find<engine::SphereCollider>("Bat");
        auto& body = Find<engine::BoxCollider>("Foe");
        stays ? TheBat().OnContactStay(own, body) : TheBat().OnContactEnter(own, body);
    }
    ::Cow& TheCow() { return Find<::Cow>("Daisy"); }
    engine::NavMeshAgent& Agent() { return Find<engine::NavMeshAgent>("Bat"); }
    engine::Node& BatNode() { return TheBat().GetNode(); }
    bool VialShown() { return BatNode().FindChild("Vial")->IsActiveSelf(); }
    // Starts the scene with the bat given the cow and its base, as the base would hand them out.
    void StartHarvesting() {
        // The base is set before the cow, so the bat already has somewhere to report to when its
        // work begins. No frame is stepped here, and a test can still see the state at home.
        Start();
        log.Clear();  // what the fixture's start says is not the bat's
        TheBat().SetBase(&Find<FakeBatBase>("Base"));
        TheBat().SetCowResource(&TheCow());
    }
    // Steps until the bat runs `state`, at most `seconds`; false if it never does.
    bool StepUntil(NPCState state, double seconds = 10.0) {
        // Steps before it looks, so a state the bat is already in counts only if it still holds
        // after a frame. A state entered and left within one frame goes unnoticed.
        for (int frame = 0; frame < static_cast<int>(seconds / frameSeconds); ++frame) {
            Step();
            if (TheBat().State() == state) {
                return true;
            }
        }
        return false;
    }
    // Holds the bat where it is, so that a distance is exactly the one a case puts it at.
    void HoldStill() { Agent().SetEnabled(false); }
    void BuyStat(const std::string& id) {
        // Pays exactly the cost of the one tier each stat has. A failed purchase ends this helper
        // but not the test that called it.
        Manager().AddMoney(1);
        ASSERT_TRUE(Stats().UpgradeStat(id)) << id;
    }

    int drops = 0;
    int grants = 0;
    // Every error line, for a case that expects none.
    std::string Errors() const {
        // Returns the text instead of a count, so that a failing comparison prints the messages
        // themselves.
        std::string errors;
        for (const engine::LogCapture::Line& line : log.Lines()) {
            if (line.level == engine::LogLevel::Error) {
                errors += line.text + "\n";
            }
        }
        return errors;
    }

    // Captures from the fixture's construction on; tests clear it before looking for lines of
    // their own.
    engine::LogCapture log;
    engine::EventHandle _dropped;
    engine::EventHandle _granted;
};

// Follows two rounds of the harvest. The time limits are generous: the 20 m between cow and drop
// zone take about 4 s at 5 m/s, and 8 s are allowed.
TEST_F(BatTest, AnAssignedBatBitesItsCowCarriesTheBloodToTheOrbAndGoesBackForMore) {
    StartHarvesting();
    EXPECT_EQ(TheBat().State(), NPCState::INSIDE_BASE);
    ASSERT_TRUE(StepUntil(NPCState::COLLECT, 0.1));
    ASSERT_TRUE(StepUntil(NPCState::DROP, 5.0)) << "the bat never reached the cow";
    // Blood and health are counted apart: one bite yields 1 blood but takes 2 of the cow's 10
    // health.
    EXPECT_EQ(TheCow().CurrentBlood(), 1) << "one bite";
    EXPECT_EQ(Find<HealthSystem>("Daisy").CurrentHp(), 8)
        << "a bite costs base damage + the multiplier (1 + 1)";
    EXPECT_TRUE(log.Contains("<color=blue> Damage is </color>2"));
    // The state has changed already, but the vial appears when the bat runs its first frame in
    // DROP.
    Step();
    EXPECT_TRUE(VialShown()) << "it carries the blood in its vial";
    EXPECT_EQ(drops, 0);

    ASSERT_TRUE(StepUntil(NPCState::COLLECT, 8.0)) << "the bat never reached the drop zone";
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(Pile().CurrentCapacity(), 1);
    EXPECT_FALSE(VialShown());
    EXPECT_NEAR(BatNode().Position().y, 1.f, 0.05f) << "it flies at its height all the way";
    // The distance includes the 1 m of height, so the bat must come a little closer on the ground
    // than the reach itself.
    EXPECT_LT(glm::distance(BatNode().Position(), glm::vec3(-10.f, 0.f, 0.f)), Bat::kDropReach);

    ASSERT_TRUE(StepUntil(NPCState::DROP, 8.0)) << "it goes back to the cow for another bite";
    EXPECT_EQ(TheCow().CurrentBlood(), 2);
    EXPECT_EQ(Errors(), "") << "no agent complained";
}

// One row of the delivery table: where the bat is held, how full the pile of 3 is beforehand, and
// what a single working step must lead to.
struct DropCase {
    const char* name;
    float distance;  // m from the drop zone, at its height
    int pileAtStart;
    int expectedDrops;
    NPCState expected;
};

class DropReach : public BatTest, public ::testing::WithParamInterface<DropCase> {};

// Puts the bat at an exact distance and lets it run DROP. Delivery comes before the check for a
// full orb, so a step can both drop blood and send the bat to rest.
TEST_P(DropReach, BloodIsDeliveredStrictlyInsideFourMetresAndAFullOrbMakesTheBatRest) {
    const DropCase& c = GetParam();
    // Set before the start, so that the pile is made with room for 3.
    pileCapacity = 3;
    StartHarvesting();
    for (int i = 0; i < c.pileAtStart; ++i) {
        Pile().AddPickUpItem();
    }
    HoldStill();
    // y 0 is the drop zone's own height, which leaves the x offset as the whole distance: 3.9 m
    // puts the bat at x -6.1, 4 m at x -6.
    BatNode().SetPosition(glm::vec3(-10.f + c.distance, 0.f, 0.f));
    TheBat().SetState(NPCState::DROP);
    Step();  // enters DROP and runs its first step
    ASSERT_EQ(TheBat().State(), NPCState::DROP);
    // Taken just before the deciding step, so requests made earlier do not count.
    const int grantsBefore = grants;
    Step();
    EXPECT_EQ(drops, c.expectedDrops);
    EXPECT_EQ(TheBat().State(), c.expected);
    if (c.expected == NPCState::REST) {
        EXPECT_EQ(grants, grantsBefore + 1) << "resting asks the base for a cow, once";
        // Ten more frames show that the request is made on entering REST and not repeated in each
        // frame.
        Step(10);
        EXPECT_EQ(grants, grantsBefore + 1);
        EXPECT_EQ(TheBat().State(), NPCState::REST) << "it waits while the orb is full";
    }
    EXPECT_EQ(Errors(), "") << "a held agent is never steered";
}

// With room for 3, a pile of 2 takes the delivery, is full and sends the bat to rest, while an
// empty one sends it back to the cow. At exactly 4.0 m nothing is dropped, so the limit itself is
// outside. The names become part of the test names and must consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropReach,
    ::testing::Values(DropCase{"JustInsideDelivers", 3.9f, 0, 1, NPCState::COLLECT},
                      DropCase{"AtFourMetresWaits", 4.0f, 0, 0, NPCState::DROP},
                      DropCase{"AFullOrbWinsOverTheDeliveryOfTheSameStep", 3.9f, 3, 1, NPCState::REST},
                      DropCase{"TheLastFreeSlotIsFilledThenTheBatRests", 3.9f, 2, 1, NPCState::REST}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// A bat that halts 3 m away could not use a bite reaching 2.5 m and would hover there for good.
// The start names the node and the value in a warning and brings the distance below the reach.
TEST_F(BatTest, ABatSetToStopBeyondItsReachIsNamedAndBroughtCloseEnoughToBite) {
    nlohmann::json& bat = extraNodes[4]["components"][3];
    // Guards the two indices above: if the nodes or components are reordered, the test stops here
    // instead of changing the wrong one.
    ASSERT_EQ(bat["type"], "Bat");
    bat["_stoppingDistance"] = 3;  // its bite reaches 2.5 m
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Bat on node 'Bat'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_stoppingDistance 3"));
    EXPECT_LT(TheBat().StoppingDistance(), TheBat().Distance());
    TheBat().SetCowResource(&TheCow());
    EXPECT_TRUE(StepUntil(NPCState::DROP, 5.0)) << "it bites after all";
}

TEST_F(BatTest, ACowThatDiesOnTheWaySendsTheBatToRestAskingOnceForAnother) {
    StartHarvesting();
    ASSERT_TRUE(StepUntil(NPCState::COLLECT, 0.1));
    Step(10);
    // Takes the cow's whole health of 10 at once, while the bat is still on its way.
    Find<HealthSystem>("Daisy").TakeDamage(10);
    ASSERT_FALSE(TheCow().IsAlive());
    ASSERT_TRUE(StepUntil(NPCState::REST, 0.1));
    // Many frames at rest, to show that the single request is not repeated.
    Step(50);
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(TheBat().State(), NPCState::REST);
    EXPECT_EQ(TheCow().CurrentBlood(), 10) << "as its death left it: no bite on a dead cow";
    EXPECT_FALSE(log.Contains("Damage is"));
}

// An open shop stops both movement and state changes. A request made meanwhile is kept and carried
// out in the first frame after closing.
TEST_F(BatTest, WhileTheShopIsOpenEveryBatFreezesInItsState) {
    StartHarvesting();
    ASSERT_TRUE(StepUntil(NPCState::COLLECT, 0.1));
    Step(10);
    UIManager::ShopOpen = true;
    TheBat().SetState(NPCState::IDLE);
    // Long enough for a bat that was not frozen to reach the cow and bite, so the zero blood below
    // means something.
    Step(300);
    EXPECT_EQ(TheBat().State(), NPCState::COLLECT) << "no request is taken while the shop is open";
    EXPECT_EQ(TheCow().CurrentBlood(), 0);
    UIManager::ShopOpen = false;
    Step();
    EXPECT_EQ(TheBat().State(), NPCState::IDLE);
}

// The bonus is worked out from the settings' health, 10 + 5 = 15, and not from the current
// maximum; otherwise the second purchase would make it 20.
TEST_F(BatTest, TheCapacityBonusIsAddedToTheSettingsHealthOnceWhateverIsBoughtLater) {
    Start();
    EXPECT_EQ(TheBat().Capacity(), 10);
    BuyStat(Bat::WORKER_CAPACITY);
    EXPECT_EQ(TheBat().Capacity(), 15);
    EXPECT_EQ(TheBat().Health()->MaxHp(), 15);
    EXPECT_EQ(TheBat().Health()->CurrentHp(), 15) << "and full";
    BuyStat(Bat::BAT_ATTACK);
    EXPECT_EQ(TheBat().Health()->MaxHp(), 15) << "another purchase does not add the bonus again";
    EXPECT_EQ(TheBat().DamageMultiplier(), 3) << "1 + 2";
}

// 5 + 2.5 = 7.5 rounds to 8. Entering a state sets the agent's speed again, and the bought speed
// must survive that.
TEST_F(BatTest, APaidSpeedHoldsAtHomeAndInTheArenaIdle) {
    Start();
    Step();
    ASSERT_EQ(TheBat().State(), NPCState::INSIDE_BASE);
    EXPECT_FLOAT_EQ(Agent().Speed(), 5.f);
    BuyStat(Bat::WORKER_SPEED);
    EXPECT_FLOAT_EQ(Agent().Speed(), 8.f) << "round(5 + 2.5) to even";
    // The bat is in INSIDE_BASE already, so IDLE comes first and both states are really entered.
    for (NPCState state : {NPCState::IDLE, NPCState::INSIDE_BASE}) {
        TheBat().SetState(state);
        Step();
        ASSERT_EQ(TheBat().State(), state);
        EXPECT_FLOAT_EQ(Agent().Speed(), 8.f) << "entering " << TheBat().StateName();
    }
}

// The frame counts bracket the second: after 45 and again after 49 frames the agent is still off,
// and after 54 it is on.
TEST_F(BatTest, ATeleportHoldsTheAgentOffForASecondAndNoStateSteersItMeanwhile) {
    StartHarvesting();
    ASSERT_TRUE(StepUntil(NPCState::COLLECT, 0.1));
    const glm::vec3 arena(0.f, 1.f, 20.f);
    TheBat().Teleport(arena);
    TheBat().SetState(NPCState::REST);  // resting stops the bat: a destination of its own
    Step(45);
    EXPECT_FALSE(Agent().IsEnabled());
    EXPECT_TRUE(TheBat().IsTeleporting());
    EXPECT_EQ(BatNode().Position(), arena);
    // Collecting wants to fly to the cow, so the bat staying in place shows that the state leaves
    // a disabled agent alone.
    TheBat().SetState(NPCState::COLLECT);
    Step(4);
    EXPECT_EQ(BatNode().Position(), arena) << "still off: the cow is not flown to";
    Step(5);
    EXPECT_FALSE(TheBat().IsTeleporting());
    EXPECT_TRUE(Agent().IsEnabled());
    // The cow lies to the south-east of the arena, so z has to fall once the agent steers again.
    Step(25);
    EXPECT_LT(BatNode().Position().z, 19.5f) << "on again, it flies to its cow";
    EXPECT_EQ(Errors(), "") << "no destination was set while it was off";
}

// Death tells the base and the OnDie listeners and hides the node, once each however often the
// health system reports it.
TEST_F(BatTest, DeathStrikesTheBatOffItsBaseTellsItsBuildingAndPutsItAway) {
    StartHarvesting();
    engine::Node* told = nullptr;
    const engine::EventHandle listening = TheBat().OnDie.Subscribe([&](engine::Node* node) { told = node; });
    ::Bat& bat = TheBat();
    bat.Health()->TakeDamage(10);
    EXPECT_FALSE(bat.IsAlive());
    EXPECT_EQ(Find<FakeBatBase>("Base").removed, std::vector<Bat*>{&bat});
    EXPECT_EQ(told, &bat.GetNode());
    EXPECT_FALSE(bat.GetNode().IsActiveSelf());
    bat.Health()->TakeDamage(1);  // a system at 0 raises its kill event again
    EXPECT_EQ(Find<FakeBatBase>("Base").removed.size(), 1u);
    // The handler holds a reference to the local variable told, so it has to go before the test
    // returns.
    bat.OnDie.Unsubscribe(listening);
}

// A foe is learnt from a lasting contact, or taken over from the vampire's lists without checking
// whether it lives.
TEST_F(BatTest, AnEnemyIsLearntOnlyWhileItStaysAndTheVampiresFoesAreTakenOnFromTheLast) {
    Start();
    FoeTouches(false);
    EXPECT_EQ(TheBat().SecondaryEnemyCount(), 0u) << "the first touch teaches nothing";
    FoeTouches(true);
    EXPECT_EQ(TheBat().SecondaryEnemyCount(), 1u);

    CharacterBehaviour& other = Find<CharacterBehaviour>("Other");
    const CharacterBehaviour::EnemyList secondary{Foe(), other};
    const CharacterBehaviour::EnemyList primary{other};
    // Dead on purpose, to show that the lists are taken over unfiltered.
    other.SetIsAlive(false);
    TheBat().AddPlayerEnemies(secondary, primary);
    ASSERT_EQ(TheBat().SecondaryEnemies().size(), 2u) << "the foe it knew is not listed twice";
    EXPECT_EQ(TheBat().SecondaryEnemies()[1].Get(), &other) << "the dead are taken too: the vampire judged";
    EXPECT_EQ(TheBat().PrimaryEnemyCount(), 1u);

    TheBat().RegisterAttacker(other);
    EXPECT_EQ(TheBat().CurrentTarget(), &other) << "an attacker becomes the target of a bat without one";
    // A second attacker does not replace the target that is already set.
    TheBat().RegisterAttacker(Foe());
    EXPECT_EQ(TheBat().CurrentTarget(), &other);
}

TEST_F(BatTest, InTheArenaABatChasesAFoeItSeesHitsItInReachAndGoesIdleWhenItDies) {
    Start();
    log.Clear();
    // 8 m away: within the chase range of 20 but outside the attack range of 3, so the bat has to
    // chase before it can strike.
    Foe().GetNode().SetPosition({0.f, 1.f, 8.f});
    TheBat().SetState(NPCState::IDLE);
    Step();
    FoeTouches(true);
    ASSERT_TRUE(StepUntil(NPCState::CHASE, 0.1));
    ASSERT_TRUE(StepUntil(NPCState::ATTACK, 3.0)) << "it never came within its attack range";
    EXPECT_LT(glm::distance(BatNode().Position(), Foe().GetNode().Position()), 3.f);
    const int before = Foe().Health()->CurrentHp();
    // At one hit a second these frames have room for two hits but not for a third.
    Step(110);
    EXPECT_EQ(Foe().Health()->CurrentHp(), before - 2) << "60 hits a minute of base damage 1";
    TheBat().OnAttacked.Raise();
    EXPECT_TRUE(log.Contains("Attack bat>>")) << "an attack animation's end is told while there is a target";

    // The bat notices the death in its next update: the first step still ends in ATTACK and the
    // second in IDLE. Collecting the names shows that CHASE is not entered in between.
    Foe().Kill();
    std::string states;
    for (int step = 0; step < 3; ++step) {
        Step();
        states += TheBat().StateName() + " ";
    }
    EXPECT_EQ(states, "ATTACK IDLE IDLE ") << "a dead target sends it idle, not chasing";
    EXPECT_FALSE(TheBat().IsAttacking());
    log.Clear();
    TheBat().OnAttacked.Raise();
    EXPECT_FALSE(log.Contains("Attack bat>>"));
}

// The lead and the spot to follow are set apart, and neither moves the bat until following is
// allowed.
TEST_F(BatTest, AnIdleBatFollowsItsLeadOnlyWhileItMayFollow) {
    Start();
    engine::Node& spot = *Scene().FindRoot("DropZone");  // 10 m west
    TheBat().SetLeadMecha(&Find<CharacterBehaviour>("Other"));
    TheBat().SetFollowTarget(&spot);
    TheBat().SetCanFollow(false);
    TheBat().SetState(NPCState::IDLE);
    Step(60);
    EXPECT_GT(BatNode().Position().x, -0.5f) << "told not to follow, it stays";
    TheBat().SetCanFollow(true);
    // Enough time for the 10 m. The check leaves 3 m to spare, because the bat stops short of the
    // spot.
    Step(150);
    EXPECT_LT(BatNode().Position().x, -7.f) << "then it flies to its lead's spot";
    EXPECT_EQ(TheBat().State(), NPCState::IDLE);
}

// ATTACK_RESOURCE, when asked for directly, outlasts the cow's death: the bat flies there and
// waits, where a collecting bat would have gone to rest.
TEST_F(BatTest, ABiteSequenceAskedForHoldsOverADeadCowAndEndsWhenTheCowIsBack) {
    StartHarvesting();
    Find<HealthSystem>("Daisy").TakeDamage(10);
    TheBat().SetCow(&TheCow().GetNode());
    TheBat().SetState(NPCState::ATTACK_RESOURCE);
    Step(100);
    EXPECT_EQ(TheBat().State(), NPCState::ATTACK_RESOURCE);
    EXPECT_GT(BatNode().Position().x, 1.f) << "it flies to the cow";
    // With the frames already stepped this comes close to the 100 s since the cow died;
    // StepUntil() below covers the remainder.
    Step(static_cast<int>(98.0 / frameSeconds));  // near the cow's respawn time of 100 s
    EXPECT_EQ(TheBat().State(), NPCState::ATTACK_RESOURCE);
    EXPECT_TRUE(StepUntil(NPCState::COLLECT, 3.0)) << "a cow that is back is harvested";
    EXPECT_TRUE(TheCow().IsAlive());
}

// The shipped bat, made on a floor as the bat building makes it: a unit of the player's side that
// flies over the ground, stops short of its targets within its bite's reach, and shows its animations.
TEST(ShippedBat, IsAUnitThatFliesAtItsHeightAndStopsWithinItsReach) {
    RegisterCharactersTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterRenderTypes();
    engine::LogCapture quiet;
    engine::testing::TestWorld world;
    engine::Node& floor = world.CreateNode("Floor");
    // Half the box's height below zero, which puts the floor's top at y 0 and lets the bat's
    // height be compared with its base offset directly.
    floor.SetPosition({0.f, -0.5f, 0.f});
    floor.AddComponent<engine::BoxCollider>().SetSize({20.f, 1.f, 20.f});
    floor.AddComponent<engine::NavMeshSource>();
    // Built before the bat is made, so that its agent finds a surface to be placed on.
    ASSERT_TRUE(floor.AddComponent<engine::NavMeshSurface>().BuildNavMesh());

    const engine::ContentResult<engine::Node*> made = engine::Instantiate("Characters/Bat", world.GetScene());
    ASSERT_TRUE(made.Ok()) << made.Error().ToString();
    engine::Node& node = *made.Value();
    ::Bat* bat = node.GetComponent<::Bat>();
    ASSERT_NE(bat, nullptr);
    EXPECT_TRUE(node.CompareTag(CharacterBehaviour::UNIT_TAG));
    EXPECT_EQ(bat->TeamType(), TeamType::PlayerTeam);
    EXPECT_FALSE(bat->IsPassive()) << "it has its settings and health";
    // The order that matters is stop < bite reach and stop < drop reach; the two checks guard the
    // harvest and the delivery in turn.
    EXPECT_LT(bat->StoppingDistance(), bat->Distance()) << "a bat that stops farther off never bites";
    EXPECT_LT(bat->StoppingDistance(), Bat::kDropReach) << "nor delivers";
    auto* agent = node.GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_LE(agent->Radius(), 0.5f);
    EXPECT_GT(agent->BaseOffset(), 0.f);

    // A few frames let the agent settle on the surface and the animator enter its first state.
    world.Step(10);
    EXPECT_NEAR(node.Position().y, agent->BaseOffset(), 1e-3f) << "held at its flying height";
    auto* animator = node.GetComponentInChildren<AnimatorHelper>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetCurrentStateName(), Bat::ANIM_BAT_IDLE) << "it flaps from the start";
    const engine::Animator* clips = animator->GetAnimator();
    ASSERT_NE(clips, nullptr);
    // The attack animation is looked up by hash on layer 0, so a clip renamed in the content is
    // noticed here.
    EXPECT_TRUE(clips->HasState(0, engine::Animator::StringToHash(Bat::ANIM_BAT_ATTACK)));
}

}  // namespace
}  // namespace bat_test
