/*
 * Runs a vampire against one foe and checks when it fights, how often it shoots, and what death
 * and a reset do to its state, colliders and touch handlers. SetUp prepares assets and scene nodes
 * and subscribes counters to the global events; StartFight then starts the scene and hands out the
 * orb item. The tests move the foe between 30 m and 3 m to leave and enter range, and step a known
 * number of frames. Shots are counted from the captured log, while the other results are read from
 * the vampire, its animator and the event counters.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "../progression/OrbsFixture.h"
#include "player/PlayerFixture.h"
#include "player/VampireAttackComponent.h"
#include "progression/OrbItemData.h"

namespace player_test {
namespace {

// The vampire at the origin facing +z, at 60 frames a second, with an attack range of 10 (a detection
// sphere of 4 m), its attack every 0.5 s and a foe of the other team parked 30 m east: a 1 m body tagged
// as a unit on the layer the vampire sees foes on.
class VampireFight : public VampireTest {
protected:
    void SetUp() override {
        VampireTest::SetUp();
        orbs_test::RegisterOrbTypes();
        WriteAsset("Projectiles/Round", orbs_test::RoundTemplate("Round"));
        WriteAsset("Orbs/Default",
                   R"({"kind": "asset", "type": "OrbItemData", "fields": {"orbType": "Default"}})");
        // At this rate the 0.5 s attack delay spans 30 frames, and the frame counts in the tests
        // are chosen for it, so a change here means recounting them.
        frameSeconds = 1.f / 60.f;
        WriteAsset("Characters/Hero", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MaxHp": 10, "AttackRate": 60, "AttackRange": 10, "RotateSpeed": 10}})");
        WriteAsset("Characters/Foe", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MaxHp": 4, "AttackRate": 120, "BaseDamage": 3}})");
        nlohmann::json& hero = extraNodes[1];
        for (nlohmann::json& component : hero["components"]) {
            if (component["type"] == "Vampire") {
                component["_capsuleCollider"] = {{"ref", "hero"}, {"component", "CapsuleCollider"}};
                component["_enemyLayer"] = 1 << kFoeLayer;
                component["_addBonusDamage"] = true;  // each shot says so in the log
            }
        }
        // _abilityController and _vampire refer to the hero node, and the orb is referred to by
        // the id of the child added just below. That child goes to the end of the list, so the
        // body stays child 0, which Body relies on.
        hero["components"].push_back(
            nlohmann::json::parse(R"({"type": "AbilityController", "_orbs": [{"ref": "hero-orb"}]})"));
        hero["children"].push_back(nlohmann::json::parse(R"({"id": "hero-orb", "name": "Orb", "components": [
            {"type": "DefaultOrb", "_characterBehaviour": {"ref": "hero"}, "_orbType": "Default",
             "_projectile": {"template": "Projectiles/Round"}, "_amount": 2}]})"));
        hero["components"].push_back(nlohmann::json::parse(R"({"type": "VampireAttackComponent",
            "_vampire": {"ref": "hero"}, "_abilityController": {"ref": "hero"}, "_attackDelay": 0.5})"));
        nlohmann::json foe = nlohmann::json::parse(R"({"id": "foe", "name": "Foe", "tag": "unit",
            "position": [30, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "HealthSystem"},
            {"type": "CharacterBehaviour", "_settings": {"asset": "Characters/Foe"}, "_healthSystem": {"ref": "foe"},
             "_teamType": "EnemyTeam", "_targetType": "Secondary"}]})");
        // Takes the layer index, where _enemyLayer above holds the mask 1 << 9 for the same layer.
        // The two must agree or the vampire will not see the foe.
        foe["layer"] = kFoeLayer;
        extraNodes.push_back(foe);
        _deaths = GameplayEvents::OnPlayerDeathAction.Subscribe([this] { ++deaths; });
        _spotted = GameplayEvents::EnemySpottedEvent.Subscribe([this] { ++spotted; });
    }
    // The two events are static and outlive the fixture, and their handlers capture this. They
    // must come off before the fixture goes, or an event raised in a later test would write into a
    // dead object.
    void TearDown() override {
        GameplayEvents::OnPlayerDeathAction.Unsubscribe(_deaths);
        GameplayEvents::EnemySpottedEvent.Unsubscribe(_spotted);
        VampireTest::TearDown();
    }
    // Two frames in, so that the physics has stepped once with the foe where it was placed: a move
    // from then on is motion, which the vampire's resting sphere hears.
    void StartFight() {
        Start();
        Step();
        // Sent after the start, when the scene's listeners exist. The item's orbType, Default,
        // equals the _orbType of the orb that SetUp hung on the hero.
        GameplayEvents::SendAddOrbItemAction(
            engine::AssetRef<OrbItemData>::Load("Orbs/Default").Value().Get());
        (void)Character().OnPlayerDeadAction.Subscribe([this] { ++dead; });  // dies with the scene
    }

    engine::Node& Foe() { return *Scene().FindRoot("Foe"); }
    // The body, not the Hero root, carries the animator and is the node whose facing is measured.
    engine::Node& Body() { return Scene().FindRoot("Hero")->ChildAt(0); }
    float Mask() {
        const auto& animator = *Body().GetComponent<engine::Animator>();
        return animator.GetLayerWeight(animator.GetLayerIndex(VampireAnimator::LAYER));
    }
    // The angle comes from the dot product of two unit vectors: facing +z, a foe towards +x gives
    // 0 and so 90 degrees. Rounding can lift the product just above 1, where acos gives NaN, hence
    // the fmin. The direction passed in must not be zero.
    float DegreesOffFacing(const glm::vec3& towards) {
        return glm::degrees(std::acos(std::fmin(1.f, glm::dot(Body().Forward(), glm::normalize(towards)))));
    }
    // Each matching log line adds 1, as the bool converts to an int. The count depends on
    // _addBonusDamage being set in SetUp, and the text must keep the exact spelling that is
    // logged.
    int Shots() {
        int shots = 0;
        for (const engine::LogCapture::Line& line : log.Lines()) {
            shots += line.text.find("Adding damamge") != std::string::npos;
        }
        return shots;
    }
    // Expects the three touch events to have equally many handlers, so that one number can stand
    // for all of them. A mismatch fails the test but still returns the count of the start event.
    std::size_t TouchHandlers() {
        InputSystem& input = Input();
        const std::size_t start = input.OnTouchStartAction.Count();
        EXPECT_EQ(input.OnTouchMovedAction.Count(), start);
        EXPECT_EQ(input.OnTouchEndAction.Count(), start);
        return start;
    }

    static constexpr int kFoeLayer = 9;
    int deaths = 0;
    int dead = 0;
    int spotted = 0;
    engine::EventHandle _deaths;
    engine::EventHandle _spotted;
};

TEST_F(VampireFight, AFoeInRangeIsFoughtFacingItAndShotAtEveryDelayAndOutOfRangeItRoams) {
    StartFight();
    ASSERT_EQ(Character().State(), "Roam");
    ASSERT_TRUE(Character().IsAddingUnits());
    Foe().SetPosition({3.f, 0.f, 0.f});
    // Shots fall due at about 0.5 s and 1.0 s, and the third would need 1.5 s, so 1.2 s leaves
    // room on both sides for the frames spent on noticing the foe.
    Step(72);  // 1.2 s
    EXPECT_EQ(Character().State(), "Combat");
    EXPECT_EQ(Character().CurrentTarget(), Foe().GetComponent<CharacterBehaviour>());
    EXPECT_EQ(Shots(), 2) << "one shot each time 0.5 s have passed in range";
    EXPECT_EQ(Mask(), 1.f) << "the attack layer blends in";
    EXPECT_LT(DegreesOffFacing({1.f, 0.f, 0.f}), 2.f) << "it turned to face the foe";
    EXPECT_GT(spotted, 0);
    EXPECT_FALSE(Character().IsAddingUnits()) << "the bats have been told the foes of this fight";

    // Read while the foe is still in range, so a timer that ran on or was reset during the 62
    // frames that follow would differ from it at the end.
    const float timer = Find<VampireAttackComponent>("Hero").Timer();
    Foe().SetPosition({30.f, 0.f, 0.f});
    Step(2);
    EXPECT_EQ(Character().State(), "Roam");
    EXPECT_EQ(Character().CurrentTarget(), nullptr);
    EXPECT_EQ(Mask(), 0.f);
    EXPECT_EQ(Animation().GetCurrentStateName(), "IDLE");
    EXPECT_TRUE(Character().IsAddingUnits());
    Step(60);
    EXPECT_EQ(Shots(), 2) << "no shot out of range";
    EXPECT_FLOAT_EQ(Find<VampireAttackComponent>("Hero").Timer(), timer) << "leaving range keeps the count";
}

TEST_F(VampireFight, WithoutAnAbilityControllerTheAttackTicksButNothingIsShot) {
    // The reference is removed from the JSON before StartFight, so the component starts without a
    // controller. The timer checked at the end shows that the attack ran and merely had nothing to
    // fire.
    for (nlohmann::json& component : extraNodes[1]["components"]) {
        if (component["type"] == "VampireAttackComponent") {
            component.erase("_abilityController");
        }
    }
    StartFight();
    Foe().SetPosition({3.f, 0.f, 0.f});
    Step(72);
    EXPECT_EQ(Character().State(), "Combat");
    EXPECT_EQ(Shots(), 0);
    EXPECT_GT(Find<VampireAttackComponent>("Hero").Timer(), 0.f);
}

TEST_F(VampireFight, ItDiesOnceDeafToTouchesAndComesBackHearingEachTouchOnce) {
    StartFight();
    // The two collected items fill the stack before the fight, so that the later check can tell a
    // kept stack from one emptied by death.
    GameplayEvents::SendTapToPlayEvent();
    GameplayEvents::SendCollectaleEvent(nullptr);
    GameplayEvents::SendCollectaleEvent(nullptr);
    ASSERT_EQ(Stack().Count(), 2);
    Foe().SetPosition({3.f, 0.f, 0.f});
    Step(2);
    ASSERT_EQ(Character().State(), "Combat");
    auto& foe = *Foe().GetComponent<CharacterBehaviour>();
    // The foe is given its target and started by hand, so the timing of its hits does not depend
    // on how it would find the vampire.
    foe.SetCurrentTarget(&Character());
    foe.StartAttackLoop();
    // Health goes 10, 7, 4, 1 and then below zero, so the fourth hit kills. That hit is due at 2.0
    // s, and 125 frames last about 2.08 s.
    Step(125);  // four hits of 3 on 10, one every 0.5 s
    ASSERT_FALSE(Character().IsAlive());
    Step();
    EXPECT_EQ(Character().State(), "Die");
    EXPECT_EQ(Animation().GetCurrentStateName(), "DEATH1");
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(Character().CurrentTarget(), nullptr);
    EXPECT_EQ(Character().SecondaryEnemyCount(), 0u);
    EXPECT_FALSE(Scene().FindRoot("Hero")->GetComponent<engine::SphereCollider>()->IsEnabled());
    EXPECT_FALSE(Scene().FindRoot("Hero")->GetComponent<engine::CapsuleCollider>()->IsEnabled());

    // Both ways of dying are tried on the dead vampire, as either could raise the death events a
    // second time.
    Character().TakeDamage(3);
    Character().Kill();
    Step();
    EXPECT_EQ(deaths, 1) << "a dead vampire does not die again";
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(TouchHandlers(), 0u);
    const engine::Touch finger;
    Input().OnTouchMovedAction.Raise(finger);
    Input().OnTouchEndAction.Raise(finger);
    Step();
    EXPECT_EQ(Animation().GetCurrentStateName(), "DEATH1") << "touches do nothing to a dead vampire";
    EXPECT_EQ(Stack().Count(), 2) << "the carried stack is kept";

    // The foe leaves before the reset; at 3 m the revived vampire would be back in range of it and
    // could not be expected to roam.
    Foe().SetPosition({30.f, 0.f, 0.f});
    Character().ResetCharacter();
    Step(2);
    EXPECT_TRUE(Character().IsAlive());
    EXPECT_EQ(Character().State(), "Roam");
    EXPECT_EQ(Animation().GetCurrentStateName(), "IDLE");
    EXPECT_EQ(Character().Health()->CurrentHp(), 10);
    EXPECT_TRUE(Scene().FindRoot("Hero")->GetComponent<engine::SphereCollider>()->IsEnabled());
    EXPECT_TRUE(Scene().FindRoot("Hero")->GetComponent<engine::CapsuleCollider>()->IsEnabled());
    // A reset without a death before it must not subscribe the touch handlers again, or one finger
    // move would be handled twice.
    Character().ResetCharacter();  // once more while alive
    EXPECT_EQ(TouchHandlers(), 1u) << "each touch handler is on once";
    Input().OnTouchMovedAction.Raise(finger);
    Step(2);
    EXPECT_EQ(Animation().GetCurrentStateName(), "RUN");
}

}  // namespace
}  // namespace player_test
