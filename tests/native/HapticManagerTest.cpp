/*
 * Checks when the manager passes requests on to its driver, and which driver it chooses when none
 * is handed in. The first test gives it a counting driver and runs through a table of support,
 * enabled and toggle settings. The second lets the manager make its own driver and reads the
 * vibrations from the log.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/testing/TestWorld.h"
#include "native/HapticDesktop.h"
#include "native/HapticManager.h"

namespace {

using Ostravine::Native::HapticDesktop;
using Ostravine::Native::HapticManager;
using Ostravine::Native::IHapticNative;

// Counts what reaches the device.
class CountingHaptics : public IHapticNative {
public:
    // The manager takes ownership of this driver, so the count is kept in the test, where it can
    // still be read, and has to outlive the driver.
    explicit CountingHaptics(bool supported, int& reached) : _supported(supported), _reached(reached) {}
    bool HapticSupported() const override { return _supported; }
    void HapticSelection() override { ++_reached; }
    void HapticNotification(HapticNotificationType) override { ++_reached; }
    void HapticImpact(HapticImpactType) override { ++_reached; }
    void HapticCancel() override { ++_reached; }

private:
    bool _supported;
    int& _reached;
};

// Makes one request of each of the four kinds, so a manager that forwards them reaches the driver
// exactly four times.
void AskEverything(HapticManager& manager) {
    manager.HapticSelection();
    manager.HapticNotification(HapticNotificationType::Warning);
    manager.HapticImpact(HapticImpactType::Heavy);
    manager.HapticCancel();
}

TEST(HapticManager, ForwardsOnlyWhileSupportedAndEnabled) {
    struct Case {
        const char* name;
        bool supported;
        // `enabled` is what the constructor gets, `toggles` is how often the switch is flipped
        // afterwards, and `on` is the expected result of both together with `supported`.
        bool enabled;
        int toggles;
        bool on;
    };
    const std::vector<Case> cases = {
        {"supported and enabled", true, true, 0, true},       {"toggled off once", true, true, 1, false},
        {"toggled twice, on again", true, true, 2, true},     {"made disabled", true, false, 0, false},
        {"the device says it cannot", false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the manager so that it is destroyed after the driver that refers to it.
        int reached = 0;
        HapticManager manager(c.enabled, std::make_unique<CountingHaptics>(c.supported, reached));
        for (int i = 0; i < c.toggles; ++i) {
            manager.ToggleHaptic();
        }
        AskEverything(manager);
        EXPECT_EQ(manager.HapticOn(), c.on);
        EXPECT_EQ(manager.HapticSupported(), c.supported);
        // A manager that is off holds back the cancel as well, so the count is 4 or 0 and nothing
        // between.
        EXPECT_EQ(reached, c.on ? 4 : 0);
    }
}

TEST(HapticManager, WithoutAPhoneTheDesktopDriverLogsEachVibration) {
    // The rest between vibrations needs a running world to end it. Without one the driver does not
    // rest, and the second impact below would be logged too.
    engine::testing::TestWorld world;
    engine::LogCapture log;
    HapticManager manager;
    ASSERT_NE(dynamic_cast<const HapticDesktop*>(&manager.Native()), nullptr);
    EXPECT_TRUE(manager.HapticOn());
    manager.HapticImpact(HapticImpactType::Medium);
    manager.HapticImpact(HapticImpactType::Medium);  // resting: dropped
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Haptic vibration: 40 ms at amplitude 120"));
    // Contains cannot tell one vibration from two, so the lines are counted to show that the
    // second impact was dropped.
    int vibrations = 0;
    for (const engine::LogCapture::Line& line : log.Lines()) {
        vibrations += line.text.starts_with("Haptic vibration:") ? 1 : 0;
    }
    EXPECT_EQ(vibrations, 1);
}

}  // namespace
