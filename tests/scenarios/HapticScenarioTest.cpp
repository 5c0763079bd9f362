#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameplayEvents.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// Walking over a pile collects its drops in a burst: the player feels each one as a short buzz,
// never a rattle, so vibrations keep the rest of a medium impact (40 + 45 ms) between them.
TEST_F(GameScene, EachDropOfAPileAsksAMediumImpactAndVibrationsKeepTheirRest) {
    std::vector<HapticImpactType> asked;
    const auto handle =
        GameplayEvents::HapticAction.Subscribe([&](HapticImpactType type) { asked.push_back(type); });
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(540, 750) + "\n1.3 up 0 " + At(540, 750),
         "north through the pile");
    std::vector<double> vibrations;  // real seconds of each logged vibration
    std::size_t seen = _quiet.capture.Lines().size();
    for (int frame = 0; frame < 70; ++frame) {
        Step();
        const auto& lines = _quiet.capture.Lines();
        for (; seen < lines.size(); ++seen) {
            if (lines[seen].text.starts_with("Haptic vibration: 40 ms at amplitude 120")) {
                vibrations.push_back(_world->Clock().realTime);
            }
        }
    }
    GameplayEvents::HapticAction.Unsubscribe(handle);

    ASSERT_EQ(Back().Count(), 5) << "the walk went through the pile";
    EXPECT_EQ(asked, std::vector<HapticImpactType>(5, HapticImpactType::Medium)) << "one impact per drop";
    ASSERT_FALSE(vibrations.empty()) << "no impact reached the device";
    EXPECT_LT(vibrations.size(), asked.size()) << "drops this close together leave some impacts resting";
    for (std::size_t i = 1; i < vibrations.size(); ++i) {
        EXPECT_GE(vibrations[i] - vibrations[i - 1], 0.085 - 1e-9) << "vibrations " << i - 1 << " and " << i;
    }
}

}  // namespace
}  // namespace scenario_test
