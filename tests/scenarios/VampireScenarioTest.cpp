#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/AnimatorHelper.h"
#include "characters/Cow.h"
#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/animation/Animator.h"
#include "engine/input/InputService.h"
#include "engine/ui/Image.h"
#include "player/Vampire.h"
#include "player/VampireAnimator.h"
#include "player/VampireAttackComponent.h"
#include "scenarios/EnemyDummy.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// The shipped vampire against a dummy of the enemy team the test puts down in the base, played through
// the joystick only (but for the return after death, which the test asks for as the bat base will).
class VampireFights : public GameScene {
protected:
    void SetUp() override {
        _deaths = GameplayEvents::OnPlayerDeathAction.Subscribe([this] { ++deaths; });
        GameScene::SetUp();
    }
    void TearDown() override {
        GameplayEvents::OnPlayerDeathAction.Unsubscribe(_deaths);
        GameScene::TearDown();
    }

    ::Vampire& Self() { return Get<::Vampire>("Game/Vampire/Unit"); }
    int Hp() { return Self().Health()->CurrentHp(); }
    float BarShown() { return Get<engine::Image>("Game/Vampire/Unit/Bar/Front").fillAmount; }
    std::string Playing() { return Get<AnimatorHelper>("Game/Vampire/Body").GetCurrentStateName(); }
    float Mask() {
        const auto& animator = Get<engine::Animator>("Game/Vampire/Body");
        return animator.GetLayerWeight(animator.GetLayerIndex(VampireAnimator::LAYER));
    }
    float AttackTimer() { return Get<VampireAttackComponent>("Game/Vampire/Unit").Timer(); }
    float DegreesOffFacing(const glm::vec3& at) {
        glm::vec3 towards = at - Feet();
        towards.y = 0.f;
        const glm::vec3 forward = Game().Find("Game/Vampire/Body")->Forward();
        return glm::degrees(std::acos(std::fmin(1.f, glm::dot(forward, glm::normalize(towards)))));
    }
    std::string Trace() {
        const glm::vec3 at = Feet();
        return "t " + std::to_string(_world->Clock().time).substr(0, 6) + "  at (" +
               std::to_string(at.x).substr(0, 5) + ", " + std::to_string(at.z).substr(0, 5) + ")  " +
               Self().State() + "  hp " + std::to_string(Hp()) + " bar " + std::to_string(BarShown()) +
               "  mask " + std::to_string(Mask()) + "  " + Playing() + "  back " +
               std::to_string(Back().Count()) + "  target " +
               (Self().CurrentTarget() ? Self().CurrentTarget()->GetNode().Path() : std::string("none")) +
               "\n";
    }
    // A finger put on the joystick and dragged towards `to` on the ground, held until `Lift`.
    void HoldTowards(const glm::vec3& to) {
        glm::vec3 way = to - Feet();
        way.y = 0.f;
        const glm::vec3 drag = glm::normalize(way) * 150.f;
        _finger = {(540.f + drag.x) * _screen.x / 1080.f, (600.f + drag.z) * _screen.y / 1920.f};
        Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + std::to_string(_finger.x) + " " +
                 std::to_string(_finger.y),
             "hold");
    }
    // The held finger lifts where it is, as a script would lift it.
    void Lift() { _world->Service<engine::InputService>().FingerUp(0, _finger); }
    // Steps until `done` holds, at most `frames` frames, tracing each; false if it never did.
    template <class Done>
    bool StepUntil(Done done, int frames, std::string& trace) {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            Step();
            trace += Trace();
        }
        return done();
    }
    // Up to the dummy until the vampire fights it, and a little closer, within a hit's reach.
    void CloseIn(const glm::vec3& dummy, std::string& trace) {
        HoldTowards(dummy);
        ASSERT_TRUE(StepUntil([this] { return Self().State() == "Combat"; }, 300, trace)) << "never fought\n"
                                                                                          << trace;
        Seconds(0.4);
        Lift();
        Step(3);
        trace += Trace();
    }

    int deaths = 0;
    glm::vec2 _finger{0.f};
    engine::EventHandle _deaths;
};

TEST_F(VampireFights, AFoeIsFoughtInRangeItsHitsLowerTheBarADrinkHealsAndTheVampireDiesOnceAndComesBack) {
    const glm::vec3 spot{-7.f, 0.f, -3.f};
    EnemyDummy& dummy = EnemyDummy::Place(Game(), spot, 20.f, 6.f);
    Step(2);
    std::string trace = Trace();
    ASSERT_EQ(Self().State(), "Roam") << trace;
    ASSERT_EQ(Hp(), 100) << trace;

    // In range: it faces the foe with its attack layer in, and its attack ticks every half second.
    ASSERT_NO_FATAL_FAILURE(CloseIn(spot, trace));
    std::vector<int> ticks;
    float timer = AttackTimer();
    for (int frame = 0; frame < 100 && Hp() == 100; ++frame) {
        Step();
        trace += Trace();
        if (AttackTimer() < timer) {
            ticks.push_back(frame);
        }
        timer = AttackTimer();
    }
    EXPECT_EQ(Self().State(), "Combat") << trace;
    EXPECT_EQ(Mask(), 1.f) << trace;
    EXPECT_LT(DegreesOffFacing(spot), 5.f) << trace;
    ASSERT_GE(ticks.size(), 1u) << trace;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 25, 1) << "a shot every 0.5 s\n" << trace;
    }
    ASSERT_EQ(Hp(), 80) << "the dummy's hit\n" << trace;
    EXPECT_FLOAT_EQ(BarShown(), 0.8f) << trace;

    // Out of range it roams, and a drink heals it, never past its maximum.
    ::Cow& bella = Get<::Cow>("Game/Cows/Bella");
    HoldTowards(Game().Find("Game/Cows/Bella")->Position());
    ASSERT_TRUE(StepUntil([this] { return Self().State() == "Roam"; }, 200, trace)) << trace;
    EXPECT_EQ(Mask(), 0.f) << trace;
    EXPECT_EQ(Self().CurrentTarget(), nullptr) << trace;
    const glm::vec3 cow = bella.GetNode().Position();
    ASSERT_TRUE(StepUntil([&] { return glm::distance(Feet(), cow) < 1.8f; }, 500, trace)) << trace;
    Lift();
    ASSERT_TRUE(StepUntil([&] { return bella.CurrentBlood() == 1; }, 300, trace)) << "never drank\n" << trace;
    EXPECT_EQ(Hp(), 90) << trace;
    int highest = Hp();
    for (int frame = 0; frame < 600 && bella.IsAlive(); ++frame) {
        Step();
        highest = std::max(highest, Hp());
    }
    trace += Trace();
    EXPECT_FALSE(bella.IsAlive()) << trace;
    EXPECT_EQ(Hp(), 100) << trace;
    EXPECT_EQ(highest, 100) << "three drinks heal 30, the last one past a full bar gives nothing\n" << trace;
    const int carried = Back().Count();
    ASSERT_EQ(carried, 3) << trace;

    // Back to the dummy until it falls: one death, and touches do nothing until it is brought back.
    ASSERT_NO_FATAL_FAILURE(CloseIn(spot, trace));
    ASSERT_TRUE(StepUntil([this] { return !Self().IsAlive(); }, 600, trace)) << trace;
    Step(2);
    trace += Trace();
    EXPECT_EQ(Self().State(), "Die") << trace;
    EXPECT_EQ(Playing(), "DEATH1") << trace;
    EXPECT_EQ(deaths, 1) << trace;
    EXPECT_EQ(BarShown(), 0.f) << trace;
    const glm::vec3 fallen = Feet();
    Walk(150, 0, 1.0);
    Seconds(2.);
    trace += Trace();
    EXPECT_EQ(deaths, 1) << "the dummy's later hits find it dead\n" << trace;
    EXPECT_LT(glm::distance(Feet(), fallen), 0.01f) << "a dead vampire does not walk\n" << trace;
    EXPECT_EQ(Playing(), "DEATH1") << trace;
    EXPECT_FALSE(Self().IsTouching()) << trace;
    EXPECT_EQ(Back().Count(), carried) << "the stack is kept\n" << trace;

    dummy.GetNode().SetActive(false);
    Self().ResetCharacter();
    Step(3);
    trace += "-- brought back --\n" + Trace();
    EXPECT_TRUE(Self().IsAlive()) << trace;
    EXPECT_EQ(Self().State(), "Roam") << trace;
    EXPECT_EQ(Playing(), "IDLE") << trace;
    EXPECT_EQ(Hp(), 100) << trace;
    EXPECT_FLOAT_EQ(BarShown(), 1.f) << trace;
    int runs = 0;
    std::string last = Playing();
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(540, 750) + "\n0.3 move 0 " + At(600, 750) +
             "\n0.6 up 0 " + At(600, 750),
         "drag");
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        runs += Playing() == "RUN" && last != "RUN";
        last = Playing();
    }
    trace += Trace();
    EXPECT_EQ(runs, 1) << "one run per drag\n" << trace;
    EXPECT_EQ(Playing(), "IDLE") << trace;
    EXPECT_GT(glm::distance(Feet(), fallen), 0.5f) << "it walks again\n" << trace;
}

// The first drink of a full cow whistles: the whistle shows for a second over the vampire's head.
TEST_F(VampireFights, TheFirstBiteOfACowShowsTheWhistleForASecond) {
    const engine::Node& whistle = *Game().Find("Game/Vampire/Unit/Whistle");
    int whistles = 0;
    const engine::EventHandle counting = GameplayEvents::WhistleAction.Subscribe([&] { ++whistles; });
    std::string trace;
    HoldTowards(Game().Find("Game/Cows/Bella")->Position());
    const bool whistled = StepUntil([&] { return whistles > 0; }, 300, trace);
    Lift();
    GameplayEvents::WhistleAction.Unsubscribe(counting);
    ASSERT_TRUE(whistled) << trace;
    EXPECT_TRUE(whistle.IsActiveInTree());
    EXPECT_EQ(Get<AnimatorHelper>("Game/Vampire/Unit/Whistle").GetCurrentStateName(), "")
        << "asked for, not yet seen running";
    Step();
    EXPECT_EQ(Get<AnimatorHelper>("Game/Vampire/Unit/Whistle").GetCurrentStateName(), "WhistleClip");
    Seconds(0.9);
    EXPECT_TRUE(whistle.IsActiveInTree());
    Seconds(0.2);
    EXPECT_FALSE(whistle.IsActiveInTree());
    Seconds(4.);
    EXPECT_EQ(whistles, 1) << "later drinks of the same cow do not whistle";
    EXPECT_FALSE(whistle.IsActiveInTree());
}

}  // namespace
}  // namespace scenario_test
