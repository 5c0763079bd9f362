/*
 * Plays short scenes around a blood-carrying hero and checks that the carried stack, the money
 * balance and the saved count agree after pickups, sinks, rebuilds and restarts. A fixture test
 * first edits extraNodes, the scene description in JSON, and then calls Start, which builds the
 * scene from it. Later edits need another Start to take effect. Actions come in as gameplay
 * events, raised input, contact callbacks called by hand or frames run with Step, where one frame
 * is 0.02 s. Derived fixtures add zones or a payable sink, and the last tests use a bare world to
 * check how pickups fly.
 */
#include "player/PlayerFixture.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace player_test {
namespace {

TEST_F(PlayerTest, EachCollectedUnitBecomesOneCarriedItemAndOneUnitOfMoney) {
    Start();
    int collected = 0;
    // The callback writes to a local by reference, so the handle is kept and unsubscribed before
    // the local goes away. An event raised later would otherwise write to a dead variable.
    const engine::EventHandle listening = GameplayEvents::ItemCollectedEvent.Subscribe([&] { ++collected; });
    for (int i = 0; i < 3; ++i) {
        GameplayEvents::SendCollectaleEvent(nullptr);
    }
    GameplayEvents::ItemCollectedEvent.Unsubscribe(listening);
    EXPECT_EQ(Stack().Count(), 3);
    EXPECT_EQ(Manager().Money(), 3);
    EXPECT_EQ(haptics, 3);
    EXPECT_EQ(collected, 3);
    EXPECT_EQ(Saved(VampireStorage::VAMPIRE_STORAGE), "3");

    ASSERT_NE(Stack().Sink(), nullptr);
    EXPECT_EQ(Manager().Money(), 2) << "a sunk item costs one unit";
    EXPECT_EQ(Saved(VampireStorage::VAMPIRE_STORAGE), "2");
}

TEST_F(PlayerTest, AFullBackLeavesPickupsOnTheGround) {
    // Room for 2 against three pickups makes the third contact meet a full back.
    extraNodes[1]["components"][0]["_maxCapacity"] = 2;
    for (const char* name : {"First", "Second", "Third"}) {
        // The node's name doubles as its id, so each Collectable's _collider reference resolves to
        // the sphere on its own node.
        extraNodes.push_back({{"id", name},
                              {"name", name},
                              {"components",
                               {{{"type", "SphereCollider"}, {"_isTrigger", true}},
                                {{"type", "Collectable"}, {"_collider", {{"ref", name}}}}}}});
    }
    Start();
    for (const char* name : {"First", "Second", "Third"}) {
        Hero().OnContactEnter(Body(), *Scene().FindRoot(name)->GetComponent<engine::Collider>());
    }
    EXPECT_EQ(Stack().Count(), 2);
    EXPECT_EQ(Manager().Money(), 2);
    EXPECT_TRUE(Scene().FindRoot("Third")->GetComponent<engine::Collider>()->IsEnabled())
        << "the one that found no room can still be picked up later";

    // Sinking one leaves 1 carried and a balance of 1, so taking Third brings both back to 2. The
    // collider that is now disabled shows that it was Third that went onto the back.
    ASSERT_NE(Stack().Sink(), nullptr);
    Hero().OnContactEnter(Body(), *Scene().FindRoot("Third")->GetComponent<engine::Collider>());
    EXPECT_EQ(Stack().Count(), 2);
    EXPECT_EQ(Manager().Money(), 2);
    EXPECT_FALSE(Scene().FindRoot("Third")->GetComponent<engine::Collider>()->IsEnabled());
}

TEST_F(PlayerTest, RebuildingASavedStackCountsItsMoneyOnce) {
    Start();
    auto& helper = Find<VampireStorageHelper>("Hero");
    // Rebuilding to 0 covers the empty case. Rebuilding to 4 must then give a balance of 4, not 8,
    // which is what counting each item both as restored and as added would give.
    helper.ResetStorageAmount(0);
    EXPECT_EQ(Stack().Count(), 0);
    helper.ResetStorageAmount(4);
    EXPECT_EQ(Stack().Count(), 4);
    EXPECT_EQ(Manager().Money(), 4);
    EXPECT_EQ(Blood().CurrentCapacity(), 0) << "the counted blood itself does not change";
    EXPECT_EQ(haptics, 0);

    // The release is reported before the frame runs, so that frame can act on it and the count is
    // 5 by the time it is checked.
    Scene().GetWorld().Service<engine::InputService>().KeyUp(engine::KeyCode::B);
    Step();
    EXPECT_EQ(Stack().Count(), 5) << "releasing B adds one unit";
    EXPECT_EQ(haptics, 0) << "without a haptic request";
}

TEST_F(PlayerTest, StackRebuiltAtTheDefaultStartOrderIsCountedInMoney) {
    // Listed first, so only the start order puts the renderer, the storage and the player before it.
    nlohmann::json rebuilder = nlohmann::json::object();
    rebuilder["type"] = "Test.Rebuilder";
    rebuilder["count"] = 3;
    // After this insert the storage is no longer component 0. Setting _maxCapacity through index
    // 0, as other tests do, would now change the rebuilder instead.
    extraNodes[1]["components"].insert(extraNodes[1]["components"].begin(), rebuilder);
    Start();
    EXPECT_EQ(Stack().Count(), 3);
    EXPECT_EQ(Manager().Money(), 3);
    EXPECT_EQ(Saved(VampireStorage::VAMPIRE_STORAGE), "3");
}

TEST_F(PlayerTest, SinkingWithNoMoneyLeavesTheBalanceAtZero) {
    Start();
    Find<VampireStorageHelper>("Hero").ResetStorageAmount(1);
    // Taking the unit directly leaves one item carried against a balance of 0. Sinking that item
    // then asks for a unit that is not there, and the balance must stay at 0 rather than become
    // -1.
    Manager().SinkMoney(1);
    ASSERT_NE(Stack().Sink(), nullptr);
    EXPECT_EQ(Manager().Money(), 0);
    EXPECT_TRUE(log.Contains("Sink money"));
}

TEST_F(VampireTest, TheSavedStackIsRebuiltOnceBeforeTheFirstFrameWithinWhatTheBackHolds) {
    // The saved value is JSON rather than an int so that a case can also store a value of the
    // wrong type. The warned flag says whether the log must name the saved key.
    struct Case {
        nlohmann::json saved;
        int capacity;
        int carried;
        bool warned;
    };
    // A count outside the range is brought to its nearest limit with a warning: -3 gives 0, and
    // 2000000000 gives the capacity of 10. Text counts as 0 without that warning. With capacity -1
    // the back sets no limit, so kUnlimitedRestoreBound does, and that row works only while 100000
    // is above the bound.
    const Case cases[] = {
        {5, 10, 5, false},      {0, 10, 0, false},
        {-3, 10, 0, true},      {2000000000, 10, 10, true},
        {"lots", 10, 0, false}, {100000, -1, ::Vampire::kUnlimitedRestoreBound, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.dump() + " saved, capacity " + std::to_string(c.capacity));
        // Wiping first keeps the count saved by one case from being rebuilt in the next.
        WipeSave();
        extraNodes[1]["components"][0]["_maxCapacity"] = c.capacity;
        Start();
        // The value is written between two starts, so the second one has to read it from the save
        // and cannot rely on what the first left in the scene.
        Save(::Vampire::VAMPIRE_STORAGE, c.saved);
        // Clearing here ties the warning check to the restart, because lines logged by the first
        // start would count as well.
        log.Clear();
        Start();  // a restart on that file
        EXPECT_EQ(Stack().Count(), c.carried);
        EXPECT_EQ(Manager().Money(), c.carried) << "every rebuilt item is counted once";
        EXPECT_EQ(Character().CurrentStorageAmount(), c.carried);
        EXPECT_EQ(log.Contains("saved \"vampire_storage\""), c.warned);
        // The saved text is compared only where items were rebuilt. For a count of 0 the test
        // leaves open what stays in the save.
        if (c.carried > 0) {
            EXPECT_EQ(Saved(::Vampire::VAMPIRE_STORAGE), std::to_string(c.carried));
        }
    }
}

TEST_F(VampireTest, EveryChangeOfTheCarriedCountIsSavedAndYDropsTheTopItem) {
    Start();
    GameplayEvents::SendCollectaleEvent(nullptr);
    GameplayEvents::SendCollectaleEvent(nullptr);
    EXPECT_EQ(Saved(::Vampire::VAMPIRE_STORAGE), "2");
    // The reference reads null once its target is destroyed, which a raw pointer kept across the
    // drop could not show.
    const engine::Ref<Transportable> top(Stack().PeekNext());
    Scene().GetWorld().Service<engine::InputService>().KeyUp(engine::KeyCode::Y);
    Step(2);
    EXPECT_EQ(Stack().Count(), 1);
    EXPECT_EQ(top.Get(), nullptr) << "the top item is destroyed";
    EXPECT_EQ(Saved(::Vampire::VAMPIRE_STORAGE), "1");
    EXPECT_FALSE(Character().IsPlayerCapacityFull());
    Character().PlayDamageDealt();
    // The drop with Y asks for no haptic, so the total is 2 + 1 = 3.
    EXPECT_EQ(haptics, 3) << "two pickups and the damage dealt";
    // The save still holds 1 from the drop, so a back limited to 1 is full as soon as the restart
    // has rebuilt it.
    extraNodes[1]["components"][0]["_maxCapacity"] = 1;
    Start();
    EXPECT_EQ(Stack().Count(), 1);
    EXPECT_TRUE(Character().IsPlayerCapacityFull());
}

TEST_F(VampireTest, ANewPlayersVampireRunsOnlyAfterTapToPlay) {
    for (const bool fightWon : {false, true}) {
        SCOPED_TRACE(fightWon ? "returning player" : "new player");
        WipeSave();
        Start();
        // This flag is what separates the two rounds. Without a won fight the first move leaves
        // the animation in IDLE although the touch is registered, and with one it starts RUN at
        // once.
        Save(VampireAnimator::TUTORIAL_FIGHT_ID, fightWon);
        Start();
        Step(2);
        EXPECT_EQ(Character().State(), "Roam");
        EXPECT_EQ(Animation().GetCurrentStateName(), "IDLE") << "roaming starts idle";
        const engine::Touch finger;
        Input().OnTouchStartAction.Raise(finger);
        Input().OnTouchMovedAction.Raise(finger);
        Step(2);
        EXPECT_TRUE(Character().IsTouching());
        EXPECT_EQ(Animation().GetCurrentStateName(), fightWon ? "RUN" : "IDLE");
        GameplayEvents::SendTapToPlayEvent();
        // The move is raised again after the tap, so the test asks for running on the next move
        // and does not claim that the tap alone starts it.
        Input().OnTouchMovedAction.Raise(finger);
        Step(2);
        EXPECT_EQ(Animation().GetCurrentStateName(), "RUN");
        Input().OnTouchEndAction.Raise(finger);
        Step(2);
        EXPECT_FALSE(Character().IsTouching());
        EXPECT_EQ(Animation().GetCurrentStateName(), "IDLE");
    }
}

TEST_F(VampireTest, TheMaskLayerTakesTheAttackWeight) {
    Start();
    auto& animator = *Scene().FindRoot("Hero")->ChildAt(0).GetComponent<engine::Animator>();
    auto& vampireAnimator = *Scene().FindRoot("Hero")->ChildAt(0).GetComponent<VampireAnimator>();
    // Both setters are checked against the animator's own layer weight, up to 1 and back to 0. A
    // setter that only remembered the value in VampireAnimator would fail.
    vampireAnimator.SetAttackingValue(1.f);
    EXPECT_EQ(animator.GetLayerWeight(animator.GetLayerIndex(VampireAnimator::LAYER)), 1.f);
    vampireAnimator.SetLayerWeight(0.f);
    EXPECT_EQ(animator.GetLayerWeight(animator.GetLayerIndex(VampireAnimator::LAYER)), 0.f);
}

// A foe of the other team, as the vampire's detection sphere meets it: a 1 m body tagged as a unit.
TEST_F(VampireTest, TheVampireIsAFighterOfThePlayersTeamSizedByItsSettings) {
    WriteAsset("Characters/Foe", R"({"kind": "asset", "type": "CharacterSettings",
        "fields": {"MaxHp": 4, "AttackRate": 60}})");
    extraNodes.push_back(nlohmann::json::parse(R"({"id": "foe", "name": "Foe", "tag": "unit",
        "position": [3, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "HealthSystem"},
        {"type": "CharacterBehaviour", "_settings": {"asset": "Characters/Foe"}, "_healthSystem": {"ref": "foe"},
         "_teamType": "EnemyTeam", "_targetType": "Secondary"}]})"));
    std::vector<glm::vec3> blood;
    const engine::EventHandle bleeding = GameplayEvents::VFXAction.Subscribe([&](VFXType kind, glm::vec3 at) {
        // Other kinds of effect go through the same event. Counting them too would break the check
        // for exactly one blood effect further down.
        if (kind == VFXType::blood) {
            blood.push_back(at);
        }
    });
    Start();
    ::Vampire& vampire = Character();
    engine::Node& hero = *Scene().FindRoot("Hero");
    // A lookup by base class and one by interface must both reach this same object. Comparing with
    // &vampire converts the address to the requested type first, so the checks hold even where a
    // base does not start at the object's own address.
    EXPECT_EQ(hero.GetComponent<CharacterBehaviour>(), &vampire);
    EXPECT_EQ(hero.GetComponent<IKnockBackActor>(), &vampire) << "a knock-back finds it";
    EXPECT_EQ(&vampire.Actor(), &hero);
    EXPECT_EQ(&vampire.LocalBody(), &hero.ChildAt(0));
    EXPECT_EQ(vampire.NavmeshAgent(), nullptr);
    EXPECT_EQ(vampire.TeamType(), TeamType::PlayerTeam);
    EXPECT_EQ(vampire.Health()->CurrentHp(), 10) << "the settings' health";
    EXPECT_EQ(vampire.BonusDamage(), 1 + 2) << "no damage stat: 1, and the base damage truncated";
    // A range of 5 gives a sphere radius of 2 here and a ring scale of about 3.33 on x below,
    // while the ring's z scale stays at 1.
    EXPECT_FLOAT_EQ(hero.GetComponent<engine::SphereCollider>()->Radius(), 5.f / 2.5f);
    EXPECT_FLOAT_EQ(hero.ChildAt(1).LocalScale().x, 5.f / 1.5f) << "the ring shows the attack range";
    EXPECT_EQ(hero.ChildAt(1).LocalScale().z, 1.f);

    vampire.TakeDamage(3);
    EXPECT_EQ(vampire.Health()->CurrentHp(), 7);
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_EQ(blood[0], hero.Position());

    CharacterBehaviour& foe = Find<CharacterBehaviour>("Foe");
    // The contact is reported by hand, with the vampire's own sphere first and the foe's collider
    // second. The resulting count of 1 has to outlive both battle events and fall only when the
    // foe dies.
    vampire.OnContactEnter(*hero.GetComponent<engine::SphereCollider>(),
                           *foe.GetComponent<engine::Collider>());
    EXPECT_EQ(vampire.SecondaryEnemyCount(), 1u);
    GameplayEvents::SendBattleOverAction();
    GameplayEvents::SendReloadLevel();
    EXPECT_EQ(vampire.SecondaryEnemyCount(), 1u) << "the vampire keeps its foes when a battle ends";
    // The damage equals the foe's MaxHp of 4 from the settings written above, so this single hit
    // is exactly lethal.
    foe.Damage(4.f);
    EXPECT_EQ(vampire.SecondaryEnemyCount(), 0u) << "a foe that died is forgotten at once";
    GameplayEvents::VFXAction.Unsubscribe(bleeding);
}

// A cow touched through two of its colliders at once, as a trigger and a solid body both are.
TEST_F(VampireTest, ACowCloserThanTwoIsDrunkOncePerPhysicsStepAndNeverOntoAFullBack) {
    // DamageWaitTime is 0 so that a waiting time cannot be what holds back the second contact of a
    // step. The limit of one drink per step has to do that.
    WriteAsset("Cows/Quick", R"({"kind": "asset", "type": "CowSettings",
        "fields": {"MaxHp": 10, "DamageWaitTime": 0, "RespawnTIme": 5}})");
    extraNodes.push_back(nlohmann::json::parse(R"({"id": "cow", "name": "Cow", "position": [1.9, 0, 0],
        "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [5, 2, 5]},
        {"type": "BoxCollider", "_size": [1, 1, 1]}, {"type": "HealthSystem"},
        {"type": "Cow", "_id": "c", "_cowSettings": {"asset": "Cows/Quick"}, "_healthSystem": {"ref": "cow"}}]})"));
    extraNodes[1]["components"][0]["_maxCapacity"] = 2;
    Start();
    engine::Node& cowNode = *Scene().FindRoot("Cow");
    ::Cow& cow = *cowNode.GetComponent<::Cow>();
    std::vector<engine::BoxCollider*> colliders;
    cowNode.GetComponents(colliders);
    cow.OnContactEnter(*colliders[0], Body());
    // One call stands for the contacts of a single physics step, one per collider. A Step between
    // calls is needed before the next call can count as a new drink.
    const auto touch = [&] {
        for (engine::BoxCollider* collider : colliders) {
            Character().OnContactStay(Body(), *collider);
        }
    };
    touch();
    EXPECT_EQ(Stack().Count(), 1) << "two contacts in one step, one drink";
    Step();
    touch();
    EXPECT_EQ(Stack().Count(), 2);
    Step();
    touch();
    EXPECT_EQ(Stack().Count(), 2);
    // Two drinks of 1 took the cow from 10 to 8, and the third touch took nothing because the back
    // was already at its capacity of 2.
    EXPECT_EQ(cowNode.GetComponent<HealthSystem>()->CurrentHp(), 8)
        << "a full back leaves the blood in the cow";
    EXPECT_EQ(cow.CurrentBlood(), 2);

    // This makes room on the back first. Otherwise the refusal at 2.1 could come from a full back
    // and would prove nothing about distance.
    ASSERT_NE(Stack().Sink(), nullptr);
    cowNode.SetPosition({2.1f, 0.f, 0.f});
    Step();
    touch();
    EXPECT_EQ(Stack().Count(), 1) << "2.1 away is too far to drink";
    cowNode.SetPosition({1.9f, 0.f, 0.f});
    Step();
    touch();
    EXPECT_EQ(Stack().Count(), 2);
}

// ---- Zone actions ----------------------------------------------------------------------

class PlayerZoneTest : public PlayerTest {
protected:
    void SetUp() override {
        // The base setup goes first, so the zones are appended behind the nodes it prepares and
        // extraNodes[1] still means the hero's node.
        PlayerTest::SetUp();
        extraNodes.push_back(nlohmann::json::parse(R"({"name": "Source", "tag": "Zone", "components": [
            {"type": "PickUpZoneStorage", "zoneType": "Pickup"}, {"type": "PickUpZone", "zoneType": "Pickup"},
            {"type": "BoxCollider", "_isTrigger": true}]})"));
        extraNodes.push_back(nlohmann::json::parse(R"({"name": "Sink", "components": [
            {"type": "DropZoneStorage", "_maxCapacity": 5}, {"type": "DropZone", "zoneType": "Drop"}]})"));
    }
    // Steps into the zone's trigger and addresses it.
    void Enter(const std::string& zone) {
        engine::Node& node = *Scene().FindRoot(zone);
        // Source has a trigger and gets the entry contact, while Sink has no collider and is
        // addressed only through SetActiveZone below.
        if (auto* collider = node.GetComponent<engine::Collider>()) {
            Hero().OnContactEnter(Body(), *collider);
        }
        auto* pickUp = node.GetComponent<PickUpZone>();
        // The cast gives both branches of the conditional a common type, since pointers to the two
        // zone classes do not convert to each other.
        Hero().SetActiveZone(pickUp ? static_cast<ZoneBase*>(pickUp) : node.GetComponent<DropZone>());
    }
};

TEST_F(PlayerZoneTest, PickUpsRunOncePerActionPeriodUntilTheLimit) {
    Start();
    auto& source = Find<PickUpZoneStorage>("Source");
    // Three items against a limit of 2 make the hero's capacity stop the pickups, not an empty
    // source, so one item stays behind.
    for (int i = 0; i < 3; ++i) {
        source.AddItem();
    }
    std::vector<bool> hits;
    (void)Hero().OnMaxCapacityHit.Subscribe([&](bool full) { hits.push_back(full); });
    Enter("Source");
    ASSERT_TRUE(Hero().InZone());
    ASSERT_EQ(Hero().ActionType(), PlayerActionType::Pickup);
    // Restarting the timer makes the frame counts below start from a known moment. Nothing is
    // taken after 0.48 s and one item is after 0.52 s, so a period lies between the two.
    Hero().ResetTimer();

    Step(24);  // 0.48 s
    EXPECT_EQ(Hero().CurrentCapacity(), 0);
    Step(2);
    EXPECT_EQ(Hero().CurrentCapacity(), 1);
    // The total is now 96 frames, or 1.92 s, which stays short of a fourth period at about 2 s.
    // That is why exactly one refused attempt is recorded: false for each of the two pickups, then
    // a single true.
    Step(70);  // 1.4 s more: the second period reaches the limit of 2, the third finds no room
    EXPECT_EQ(Hero().CurrentCapacity(), 2);
    EXPECT_EQ(source.CurrentCapacity(), 1);
    EXPECT_EQ(hits, (std::vector<bool>{false, false, true}));
}

TEST_F(PlayerZoneTest, ActionsWithoutASuitableZoneChangeNothing) {
    Start();
    Hero().PickUp();
    EXPECT_TRUE(log.Contains("receiver not found")) << "no active zone is logged, not followed";

    Enter("Sink");
    Hero().AutoDrop();
    Hero().Drop();
    EXPECT_EQ(Find<DropZoneStorage>("Sink").CurrentCapacity(), 0) << "nothing carried, nothing given";
    Hero().PickUp();
    // The zone's name follows the message without a space, which tells this refusal by a drop zone
    // from the earlier one with no zone at all.
    EXPECT_TRUE(log.Contains("receiver not foundSink"));

    ASSERT_TRUE(Hero().AddItem());
    Hero().AutoDrop();
    EXPECT_EQ(Find<DropZoneStorage>("Sink").CurrentCapacity(), 1);
    EXPECT_EQ(Hero().CurrentCapacity(), 0);

    // Sink has no collider to leave, so the exit is reported with Source's. It clears the active
    // zone, the action type and the zone flag together.
    Hero().OnContactExit(Body(),
                         *Find<PickUpZoneStorage>("Source").GetNode().GetComponent<engine::Collider>());
    EXPECT_EQ(Hero().ActiveZone(), nullptr);
    EXPECT_EQ(Hero().ActionType(), PlayerActionType::None);
    EXPECT_FALSE(Hero().InZone());
}

TEST_F(PlayerZoneTest, EmptyPlayerTakesTheTypeOfItsSourceAndRefusesAnother) {
    Start();
    auto& source = Find<PickUpZoneStorage>("Source");
    source.ChangeItemType(ItemType::Size);
    source.AddItem();
    std::vector<StorageChangeType> changes;
    (void)Hero().OnStorageChanged().Subscribe([&](StorageChangeType c) { changes.push_back(c); });
    Enter("Source");
    Hero().PickUp();
    // The order matters to listeners: the empty hero first adopts the type Size and only then
    // gains the item, so the item is never announced under the old type.
    EXPECT_EQ(changes,
              (std::vector<StorageChangeType>{StorageChangeType::ItemType, StorageChangeType::ItemAdded}));
    EXPECT_EQ(Hero().GetItemType(), ItemType::Size);

    // Source is empty again at this point, so its type can change. The hero still carries one Size
    // item, and the refusal that follows comes from the differing kind.
    source.ChangeItemType(ItemType::BloodOrb);
    source.AddItem();
    Hero().PickUp();
    EXPECT_TRUE(log.Contains("<color=red> notValidItem; </color>"));
    EXPECT_EQ(source.CurrentCapacity(), 1) << "an item of another kind stays where it is";
    EXPECT_EQ(Hero().CurrentCapacity(), 1);
}

// The character carries a detection range around its body. Only the body, its first solid collider,
// picks things up and stands in zones: the range would collect from afar and enter zones early.
TEST_F(PlayerZoneTest, OnlyItsBodyCollectsAndStandsInZones) {
    extraNodes[1]["position"] = {10, 0, 0};
    // The range is a trigger and is added last, so the hero's earlier solid collider remains its
    // body. With radius 3 around x = 3 it spans 0 to 6, from the centre of the zone to that of the
    // pickup.
    extraNodes[1]["components"].push_back({{"type", "SphereCollider"}, {"_isTrigger", true}, {"_radius", 3}});
    extraNodes.push_back(nlohmann::json::parse(R"({"id": "a", "name": "Auto", "position": [6, 0, 0],
        "components": [{"type": "SphereCollider", "_isTrigger": true},
                       {"type": "Collectable", "_collider": {"ref": "a"}}], "children": [{"name": "Model"}]})"));
    Start();
    engine::Node& hero = Hero().GetNode();
    hero.SetPosition({3.f, 0.f, 0.f});  // the range reaches the zone and the pickup, the body neither
    // Contacts come from the physics step here instead of direct calls, because the test is about
    // which of the hero's colliders may act on them.
    Step();
    EXPECT_FALSE(Hero().InZone());
    EXPECT_EQ(Stack().Count(), 0);

    hero.SetPosition({0.5f, 0.f, 0.f});  // the body in the zone
    Step();
    EXPECT_TRUE(Hero().InZone());

    hero.SetPosition({6.f, 0.f, 0.f});  // the body on the pickup, out of the zone
    Step();
    EXPECT_EQ(Stack().Count(), 1);
    EXPECT_FALSE(Hero().InZone());
}

TEST_F(PlayerZoneTest, TouchingACollectableCollectsItOnlyWhenItIsAutomatic) {
    extraNodes.push_back(nlohmann::json::parse(R"({"id": "a", "name": "Auto", "components": [
        {"type": "SphereCollider", "_isTrigger": true},
        {"type": "Collectable", "_collider": {"ref": "a"}}], "children": [{"name": "Model"}]})"));
    extraNodes.push_back(nlohmann::json::parse(R"({"id": "m", "name": "Manual", "components": [
        {"type": "SphereCollider", "_isTrigger": true},
        {"type": "Collectable", "_collider": {"ref": "m"}, "_collectable": false}]})"));
    Start();
    for (const char* name : {"Auto", "Manual"}) {
        Hero().OnContactEnter(Body(), *Scene().FindRoot(name)->GetComponent<engine::Collider>());
    }
    EXPECT_EQ(Stack().Count(), 1) << "the automatic one became carried blood";
    EXPECT_FALSE(Scene().FindRoot("Auto")->GetComponent<engine::Collider>()->IsEnabled());
    EXPECT_FALSE(Scene().FindRoot("Auto")->ChildAt(0).IsActiveSelf()) << "nothing of it stays on the ground";
    EXPECT_TRUE(Scene().FindRoot("Manual")->GetComponent<engine::Collider>()->IsEnabled());
}

TEST_F(PlayerZoneTest, AReusedBloodVeilIsSeenAndTouchableAgain) {
    extraNodes.push_back(nlohmann::json::parse(R"({"id": "v", "name": "Veil", "components": [
        {"type": "SphereCollider", "_isTrigger": true},
        {"type": "BloodCollectable", "_collider": {"ref": "v"}}], "children": [{"name": "Model"}]})"));
    Start();
    engine::Node& veil = *Scene().FindRoot("Veil");
    auto& blood = *veil.GetComponent<BloodCollectable>();
    blood.CollectItem();
    EXPECT_EQ(Stack().Count(), 1);
    EXPECT_FALSE(veil.GetComponent<engine::Collider>()->IsEnabled());
    EXPECT_FALSE(veil.ChildAt(0).IsActiveSelf());
    // Reset has to undo both effects of collecting. A collider left off would make the reused veil
    // impossible to touch, and a model left hidden would make it invisible.
    blood.Reset();
    EXPECT_TRUE(veil.GetComponent<engine::Collider>()->IsEnabled());
    EXPECT_TRUE(veil.ChildAt(0).IsActiveSelf());
}

// Nothing in code collects a blood veil: content wires it, here to the end of a flying pickup's grab.
TEST_F(PlayerZoneTest, AFlyingPickupsGrabWiredInContentCollectsABloodVeilWhenItEnds) {
    extraNodes.push_back(nlohmann::json::parse(R"({"id": "v", "name": "Veil", "components": [
        {"type": "SphereCollider", "_isTrigger": true},
        {"type": "BloodCollectable", "_collider": {"ref": "v"}}], "children": [{"name": "Model"}]})"));
    // The entry under _onCollectComplete names a node, a component on it and the operation to run,
    // so the veil is collected without either component knowing the other.
    extraNodes.push_back(nlohmann::json::parse(R"({"name": "Coins", "components": [
        {"type": "SphereCollider", "_isTrigger": true},
        {"type": "FlyingCollectOnTrigger", "_collectorTag": "Player", "_collectDuration": 0.5,
         "_onCollectComplete": [{"ref": "v", "component": "BloodCollectable", "operation": "CollectItem"}]}],
        "children": [{"name": "Coin"}]})"));
    Start();
    // The grab starts only for a collector whose tag matches _collectorTag, so the hero needs this
    // tag before the contact is reported.
    Scene().FindRoot("Hero")->SetTag("Player");
    engine::Node& coins = *Scene().FindRoot("Coins");
    coins.GetComponent<FlyingCollectOnTrigger>()->OnContactEnter(*coins.GetComponent<engine::Collider>(),
                                                                 Body());
    Step(20);  // 0.4 s: still flying
    EXPECT_EQ(Stack().Count(), 0);
    // Thirty frames make 0.6 s, just past the collect duration of 0.5 s.
    Step(10);
    EXPECT_EQ(Stack().Count(), 1) << "the veil was collected as the grab ended";
    EXPECT_FALSE(Scene().FindRoot("Veil")->GetComponent<engine::Collider>()->IsEnabled());
}

// ---- Paying a sink -----------------------------------------------------------------

// The vampire stands in a sink's trigger with blood on its back; items leave one per interval, fly
// into the sink and count there. Money is the carried stack at every moment: an item in the air is
// paid already.
class SinkPaymentTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The solid sphere and the kinematic body let physics notice the hero entering and leaving
        // the sink's trigger when a test simply sets its position.
        extraNodes[1]["components"].push_back({{"type", "SphereCollider"}});
        extraNodes[1]["components"].push_back({{"type", "RigidBody"}, {"_isKinematic", true}});
        // The storage has no capacity limit, so the price of 5 is the only thing that can end the
        // deliveries.
        extraNodes.push_back(nlohmann::json::parse(R"({"id": "sink", "name": "Sink", "position": [0, 0, 0],
            "components": [{"type": "TransportableStorage", "_maxCapacity": -1},
                           {"type": "UnlockableSinkObject", "UnlockableId": "barn", "_id": "barn_delivered",
                            "_storage": {"ref": "sink"}, "_unlockRequirements": {"money": 5}}]})"));
        extraNodes.push_back(
            nlohmann::json::parse(R"({"name": "SinkTrigger", "scale": [4, 4, 4], "components": [
            {"type": "BoxCollider", "_isTrigger": true},
            {"type": "TransferTrigger", "_to": {"ref": "sink"}, "_transferMode": "Sink"}]})"));
    }
    void Carry(int units) {
        for (int i = 0; i < units; ++i) {
            GameplayEvents::SendCollectaleEvent(nullptr);
        }
    }
    // The count is read from the store under the sink's _id, so it covers what was really saved.
    // It is 0 until something has been delivered.
    int Delivered() { return Store().GetValue<int>("barn_delivered", 0); }
    int InAir() { return Find<TransferTrigger>("SinkTrigger").QueuedSinkFlights(); }
    UnlockableSinkObject& Barn() { return Find<UnlockableSinkObject>("Sink"); }
    // Steps `frames` frames, checking after each that no blood was made or lost and that money
    // is what is carried. `total` is the blood that exists.
    void StepChecked(int frames, int total) {
        for (int i = 0; i < frames; ++i) {
            Step();
            // The message is put together before the checks, so whichever one fails reports all
            // the counts of that frame.
            const std::string at = "frame " + std::to_string(i) + ": carried " +
                                   std::to_string(Stack().Count()) + ", in the air " +
                                   std::to_string(InAir()) + ", delivered " + std::to_string(Delivered()) +
                                   ", money " + std::to_string(Manager().Money());
            ASSERT_EQ(Manager().Money(), Stack().Count()) << at;
            // Each unit is in exactly one place at the end of a frame, for example 5 carried, 2 in
            // the air and 1 delivered out of 8. A failed assertion ends this helper, not the test
            // that called it.
            ASSERT_EQ(Stack().Count() + InAir() + Delivered(), total) << at;
            ASSERT_LE(Delivered(), 5) << at;
        }
    }
};

TEST_F(SinkPaymentTest, PaysItemByItemUntilItOpensAndNeverOverpays) {
    Start();
    Carry(8);
    Find<TransportableStorage>("Hero").GetNode().SetPosition({0.5f, 0.f, 0.f});
    StepChecked(15, 8);  // 0.3 s: starts 0.1 s apart, each 0.2 s in the air
    // Items that start at 0 and 0.1 s land at about 0.2 and 0.3 s. Whether the second has arrived
    // depends on the frame in which the first one left, hence a range instead of one number.
    EXPECT_GE(Delivered(), 1);
    EXPECT_LE(Delivered(), 2);
    StepChecked(100, 8);  // two more seconds in the trigger
    EXPECT_EQ(Delivered(), 5);
    EXPECT_EQ(Stack().Count(), 3) << "nothing leaves once the price is met";
    EXPECT_EQ(Barn().CurrentState(), UnlockableState::Unlocked);
}

TEST_F(SinkPaymentTest, LeavingMidFlightLosesNothing) {
    Start();
    Carry(3);
    Stack().GetNode().SetPosition({0.5f, 0.f, 0.f});
    // Six frames are 0.12 s, less than the 0.2 s flight, so an item that has left the back cannot
    // have landed yet.
    StepChecked(6, 3);
    ASSERT_GE(InAir(), 1) << "an item is on its way";
    Stack().GetNode().SetPosition({30.f, 0.f, 0.f});
    // One second is far longer than a flight, so whatever was in the air has landed by the end.
    StepChecked(50, 3);
    EXPECT_EQ(InAir(), 0);
    EXPECT_EQ(Stack().Count() + Delivered(), 3);
    // With only three units in existence the price of 5 cannot be met, however many of them were
    // delivered.
    EXPECT_EQ(Barn().CurrentState(), UnlockableState::Locked);
}

// ---- Flying pickups ----------------------------------------------------------------

TEST(FlyingMoneyTest, StaggeredChildrenArriveEarlyAboveTheCollector) {
    engine::testing::TestWorld world;
    // A fixed seed gives the same stagger on each run. The checks below rely only on its range,
    // above 0 and up to 0.4.
    engine::Random::Seed(11);
    engine::Node& collector = world.CreateNode("Collector");
    collector.SetPosition({5.f, 0.f, 5.f});
    engine::Node& coin = world.CreateNode("Coin");
    FlyingMoney first(collector, coin, 4.f, 2.f, 0.f);
    first.SetProgress(0.6f);
    EXPECT_NE(coin.Position(), glm::vec3(5.f, 1.f, 5.f)) << "the first child takes the whole time";
    first.SetProgress(1.f);
    EXPECT_EQ(coin.Position(), glm::vec3(5.f, 1.f, 5.f));

    // The first flight left the coin on the target, so it is moved away again. Otherwise the last
    // check could pass without the second flight moving anything.
    coin.SetPosition({0.f, 0.f, 0.f});
    FlyingMoney other(collector, coin, 4.f, 2.f, 0.4f);
    ASSERT_GT(other.Stagger(), 0.f);
    ASSERT_LE(other.Stagger(), 0.4f);
    // A staggered child arrives early by its stagger: with 0.3, for example, it is above the
    // collector at progress 0.7.
    other.SetProgress(1.f - other.Stagger());
    EXPECT_EQ(coin.Position(), glm::vec3(5.f, 1.f, 5.f));
}

TEST(FlyingMoneyTest, OnlyTheCollectorsTagStartsAGrabAndItEndsOnTime) {
    engine::testing::TestWorld world;
    engine::Node& pickup = world.CreateNode("Pickup");
    engine::Node& coin = pickup.CreateChild("Coin0");
    pickup.CreateChild("Coin1");
    auto& flying = pickup.AddComponent<FlyingCollectOnTrigger>();
    flying.SetCollectorTag("Player");
    int completed = 0;
    (void)flying._onCollectComplete.Subscribe([&] { ++completed; });
    engine::Node& cow = world.CreateNode("Cow");
    cow.SetTag("unit");
    auto& cowCollider = cow.AddComponent<engine::SphereCollider>();
    engine::Node& vampire = world.CreateNode("Vampire");
    vampire.SetTag("Player");
    vampire.SetPosition({3.f, 0.f, 0.f});
    auto& vampireCollider = vampire.AddComponent<engine::SphereCollider>();
    world.Step();

    auto& own = pickup.AddComponent<engine::SphereCollider>();
    flying.OnContactEnter(own, cowCollider);
    EXPECT_FALSE(flying.IsCollecting());
    flying.OnContactEnter(own, vampireCollider);
    EXPECT_TRUE(flying.IsCollecting());
    // A second entry during a running grab must not start another one, which the single completion
    // at the end confirms.
    flying.OnContactEnter(own, vampireCollider);
    // No duration is set here, so the default applies: the grab is unfinished after 0.9 s and
    // complete by 1.1 s.
    world.StepSeconds(0.9);
    EXPECT_EQ(completed, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(completed, 1) << "one grab per entry";
    // The collector stands at x = 3, so the target is one unit above it at (3, 1, 0). The check
    // allows half a unit instead of asking for the exact point.
    EXPECT_LT(glm::distance(coin.Position(), glm::vec3(3.f, 1.f, 0.f)), 0.5f) << "almost above the collector";
    EXPECT_FALSE(flying.IsCollecting());
}

}  // namespace
}  // namespace player_test
