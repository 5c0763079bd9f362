#include <algorithm>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/debug/DebugPanel.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

using ::testing::ElementsAre;

// Calls the shipped content wires into events, seen as a player sees them.
class WiredCalls : public GameScene {
protected:
    // Every frame from the start, including the fixture's tap on the start screen: how far the money
    // counter was ever scaled away from its own size.
    void Step(int frames = 1) override {
        for (int i = 0; i < frames; ++i) {
            GameScene::Step();
            if (!GameActive()) {
                continue;
            }
            if (const engine::Node* money = Game().Find("Game/UI/GameScreen/Money")) {
                const glm::vec3 away = glm::abs(money->LocalScale() - glm::vec3(1.f));
                _largestPop = std::max({_largestPop, away.x, away.y, away.z});
            }
        }
    }

    float _largestPop = 0.f;
};

// Only a new player sees the start screen.
class WiredCallsOfANewPlayer : public WiredCalls {
protected:
    bool NewPlayer() const override { return true; }
};

TEST_F(WiredCallsOfANewPlayer, TappingThePlayButtonPopsTheMoneyCounterAsTheGameScreenShows) {
    EXPECT_GT(_largestPop, 0.5f) << "the tap on the start screen's button played the counter's pop";
    Seconds(1.0);
    EXPECT_EQ(Game().Find("Game/UI/GameScreen/Money")->LocalScale(), glm::vec3(1.f)) << "and the pop settled";
    EXPECT_THAT(engine::DebugPanel::WiredCalls(Get<engine::Button>("Game/UI/StartScreen")),
                ElementsAre("onClick: Game/UI/GameScreen/Money ScaleStepAnim.Play()"));
}

TEST_F(WiredCalls, TheCryptGatesStackTellsWhenItIsFullAndTheOpenGateBurstsOnce) {
    engine::ParticleEmitter& burst = Get<engine::ParticleEmitter>("Game/Sinks/CryptGate/Open/Burst");
    Seconds(TransportableStorage::kNoticeDelay + 0.1);  // the stack has said "not full" at least once
    EXPECT_FALSE(burst.IsEnabled());

    std::string trace;
    Walk(0, 150, 1.3);  // north, through the pile
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));
    // Paid in full, the gate's stack has room for nothing more: its next notice says so.
    for (int frame = 0; frame * kFrame < TransportableStorage::kNoticeDelay + 0.1 && !burst.IsAlive();
         ++frame) {
        Step();
    }
    EXPECT_TRUE(burst.IsEnabled()) << trace;
    EXPECT_TRUE(burst.IsAlive()) << "the open gate's burst went off\n" << trace;

    Seconds(3.0 * TransportableStorage::kNoticeDelay);
    EXPECT_FALSE(burst.IsAlive()) << "later notices keep it on, and it bursts no more";
    EXPECT_THAT(engine::DebugPanel::WiredCalls(Back()), ElementsAre());
    EXPECT_THAT(
        engine::DebugPanel::WiredCalls(Get<TransportableStorage>("Game/Sinks/CryptGate")),
        ElementsAre("OnCapacityMax: Game/Sinks/CryptGate/Open/Burst ParticleEmitter.SetEnabled(bool)"));
}

}  // namespace
}  // namespace scenario_test
