/*
 * Starts the whole game with a Java VM present and checks that haptic events travel from the
 * gameplay events through the manager and the Android driver to the Java class, and that a Java
 * exception on that path does not stop the game. SetUp clears the Java side, opens a data
 * directory and runs frames until the game scene is active. The test then sends events and reads
 * back the calls noted in Java.
 */
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "StandIns.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Injector.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "framework/services/GameStartup.h"
#include "native/HapticAndroid.h"
#include "native/HapticManager.h"

namespace {

using Ostravine::Lite::Bootstrap::GameStartup;

// The shipped game started where a VM was handed in, as on a phone, on a data directory of its own.
class GameOnAPhone : public ::testing::Test {
protected:
    void SetUp() override {
        // These values live in the Java class and outlast a single test, so a failure or call left
        // by an earlier one has to be cleared.
        jvm_test::SetString(jvm_test::kHaptics, "vibrateFailure", nullptr);
        jvm_test::SetString(jvm_test::kHaptics, "calls", "");
        char pattern[] = "/tmp/nightfarm-jvm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dataDir = pattern;
        ASSERT_TRUE(engine::Device::OpenDataDirectory(_dataDir.string()).Ok());
        engine::SetLogToStderr(false);
        _world.emplace();
        GameStartup::Begin(*_world);
        // Loading takes a number of frames that is not fixed. The limit of 400 frames, 8 seconds
        // of game time, turns a start that hangs into a failed test.
        for (int frame = 0; frame < 400 && !Game(); ++frame) {
            _world->Frame(0.02f);
        }
        ASSERT_NE(Game(), nullptr) << "the game scene never became active";
        _world->Frame(0.02f);
    }
    void TearDown() override {
        // The world goes first, while its data directory still exists.
        _world.reset();
        engine::SetLogToStderr(true);
        std::filesystem::remove_all(_dataDir);
    }
    // Returns null while the game scene is loaded but not yet active, so the wait in SetUp does
    // not end too early.
    engine::Scene* Game() {
        auto& scenes = _world->Service<engine::SceneManager>();
        engine::Scene* game = scenes.FindScene(GameStartup::kGameScene);
        return game && scenes.ActiveScene() == game ? game : nullptr;
    }

    engine::LogCapture log;
    std::filesystem::path _dataDir;
    // Optional, so that the world can be created after the data directory is open and destroyed
    // before it is removed.
    std::optional<engine::World> _world;
};

TEST_F(GameOnAPhone, ImpactsReachTheLibraryAndAJavaExceptionIsLoggedAndTheGameGoesOn) {
    engine::di::Container* container = _world->Service<engine::di::Injector>().SceneContainer(*Game());
    ASSERT_NE(container, nullptr);
    const auto& haptics = container->Resolve<Ostravine::Native::HapticManager>("the test");
    EXPECT_NE(dynamic_cast<const Ostravine::Native::HapticAndroid*>(&haptics.Native()), nullptr);

    GameplayEvents::SendHapticFeedBack(HapticImpactType::Medium);
    EXPECT_EQ(jvm_test::GetString(jvm_test::kHaptics, "calls"), "vibrate 40 120\n");
    // Passes the medium's rest of 40 + 45 ms. Without this frame the heavy impact would be dropped
    // before it reached Java, and nothing would throw.
    _world->Frame(0.1f);
    jvm_test::SetString(jvm_test::kHaptics, "vibrateFailure", "motor busy");
    GameplayEvents::SendHapticFeedBack(HapticImpactType::Heavy);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "<color=red> ERROR </color>java.lang.IllegalStateException: motor busy"));
    _world->Frame(0.02f);
    EXPECT_NE(Game(), nullptr);
}

}  // namespace
