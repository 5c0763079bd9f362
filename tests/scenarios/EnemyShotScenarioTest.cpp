#include <string>

#include <gtest/gtest.h>

#include "characters/ArchMage.h"
#include "characters/HealthSystem.h"
#include "engine/content/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "player/Vampire.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

constexpr int kDefaultLayer = 0;
constexpr int kEnemyLayer = 9;

// The shipped arch-mage seven metres from the shipped vampire, which stands still, and halfway
// between them a man-sized block on the layer the case names, squarely in the mage's line of fire.
// The block hides nobody: sight rays only stop at walls.
class EnemyShots : public GameScene, public ::testing::WithParamInterface<int> {
protected:
    void PlaceBlock(const glm::vec3& at, int layer) {
        engine::Node& block = Game().CreateNode("Block");
        block.SetLayer(layer);
        block.SetPosition(at);
        auto& body = block.AddComponent<engine::BoxCollider>();
        body.SetSize({1.f, 3.f, 1.f});
    }

    // The vampire's lowest health over `seconds` of the mage shooting at it.
    int LowestHealthUnderFire(double seconds, std::string& trace) {
        const HealthSystem& health = *Get<Vampire>("Game/Vampire/Unit").Health();
        int lowest = health.CurrentHp();
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            Step();
            lowest = std::min(lowest, health.CurrentHp());
            trace += std::to_string(frame) + " vampire hp " + std::to_string(health.CurrentHp()) + "\n";
        }
        return lowest;
    }
};

TEST_P(EnemyShots, FlyPastTheirOwnSideButNotPastAnythingElse) {
    const glm::vec3 feet = Feet();
    PlaceBlock(feet + glm::vec3(0.f, 1.f, 3.5f), GetParam());
    auto mage = engine::Instantiate("Characters/Wizard", Game());
    ASSERT_TRUE(mage) << mage.Error().ToString();
    mage.Value()->SetPosition(feet + glm::vec3(0.f, 0.f, 7.f));
    const int full = Get<Vampire>("Game/Vampire/Unit").Health()->CurrentHp();

    std::string trace;
    const int lowest = LowestHealthUnderFire(6.0, trace);
    ASSERT_FALSE(mage.Value()->GetComponent<ArchMage>()->IsDead()) << "the mage must outlast the test";
    if (GetParam() == kEnemyLayer) {
        EXPECT_LT(lowest, full) << "a round stopped at the mage's own side\n" << trace;
    } else {
        EXPECT_EQ(lowest, full) << "the block is not in the line of fire\n" << trace;
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, EnemyShots, ::testing::Values(kEnemyLayer, kDefaultLayer),
                         [](const auto& info) {
                             return info.param == kEnemyLayer ? "EnemyBlock" : "PlainBlock";
                         });

}  // namespace
}  // namespace scenario_test
