#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "characters/HealthSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "player/Vampire.h"
#include "player/VampireAttackComponent.h"
#include "scenarios/EnemyDummy.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// The shipped vampire standing still and shooting a foe with a man's body (a capsule as tall as a
// peasant) that stands at a distance on one side of it. Its rounds start high above the ground and
// are aimed at the foe's feet, so a near foe is shot steeply downwards, past the vampire's own body.
class CloseShots : public GameScene, public ::testing::WithParamInterface<std::tuple<float, int>> {
protected:
    EnemyDummy& PlaceFoe(const glm::vec3& at) {
        EnemyDummy& foe = EnemyDummy::Place(Game(), at, 0.f, 0.5f);
        engine::Node& node = foe.GetNode();
        node.RemoveComponent(*node.GetComponent<engine::BoxCollider>());
        auto& body = node.AddComponent<engine::CapsuleCollider>();
        body.SetRadius(0.4f);
        body.SetHeight(1.8f);
        body.SetCenter({0.f, 0.8f, 0.f});
        return foe;
    }
};

TEST_P(CloseShots, EveryShotAtAFoeOnAnySideHitsIt) {
    const auto [distance, side] = GetParam();
    const glm::vec3 sides[] = {{0.f, 0.f, 1.f}, {0.f, 0.f, -1.f}, {1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}};
    EnemyDummy& foe = PlaceFoe(Feet() + sides[side] * distance);
    const auto& attack = Get<VampireAttackComponent>("Game/Vampire/Unit");

    int shots = 0;
    int hits = 0;
    int hp = foe.Health()->CurrentHp();
    float timer = attack.Timer();
    std::string trace;
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        shots += attack.Timer() < timer ? 1 : 0;
        timer = attack.Timer();
        hits += foe.Health()->CurrentHp() < hp ? 1 : 0;
        hp = foe.Health()->CurrentHp();
        trace += std::to_string(frame) + " " + Get<Vampire>("Game/Vampire/Unit").State() + " timer " +
                 std::to_string(timer) + " foe hp " + std::to_string(hp) + "\n";
    }
    ASSERT_GE(shots, 6) << trace;
    // The last round may still be on its way.
    EXPECT_GE(hits, shots - 1) << trace;
    EXPECT_LE(hits, shots) << trace;
}

std::string CloseShotName(const ::testing::TestParamInfo<std::tuple<float, int>>& info) {
    static const char* const kSides[] = {"North", "South", "East", "West"};
    const int centimetres = static_cast<int>(std::get<0>(info.param) * 100.f + 0.5f);
    return std::string(kSides[std::get<1>(info.param)]) + "At" + std::to_string(centimetres) + "cm";
}

INSTANTIATE_TEST_SUITE_P(DistancesAndSides, CloseShots,
                         ::testing::Combine(::testing::Values(0.8f, 1.2f, 3.f),
                                            ::testing::Values(0, 1, 2, 3)),
                         CloseShotName);

}  // namespace
}  // namespace scenario_test
