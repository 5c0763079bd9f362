/*
 * Checks the Android driver, alone and behind the manager, against a Java class in a real VM. That
 * class notes the calls it gets and can be told to report no support or to throw. The tests set
 * its fields, send requests from C++, and compare the noted calls with the expected text. They
 * cover the rest between vibrations, the support query, the toggle, Java exceptions, and the fall
 * back to the desktop driver.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandIns.h"
#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaError.h"
#include "engine/testing/TestWorld.h"
#include "native/HapticAndroid.h"
#include "native/HapticDesktop.h"
#include "native/HapticManager.h"

namespace {

using Ostravine::Native::HapticAndroid;
using Ostravine::Native::HapticDesktop;
using Ostravine::Native::HapticManager;

// A fresh stand-in for every test, and frames of 10 ms so that a request lands on the millisecond.
class HapticAndroidTest : public ::testing::Test {
protected:
    void SetUp() override {
        jvm_test::SetBoolean(jvm_test::kHaptics, "supported", true);
        jvm_test::SetInt(jvm_test::kHaptics, "supportedAsked", 0);
        jvm_test::SetString(jvm_test::kHaptics, "vibrateFailure", nullptr);
        jvm_test::SetString(jvm_test::kHaptics, "calls", "");
    }

    // The noted calls, one per line: "vibrate" with milliseconds and amplitude, or "cancel".
    static std::string Calls() { return jvm_test::GetString(jvm_test::kHaptics, "calls"); }
    void WaitMs(int milliseconds) { world.Step(milliseconds / 10); }

    engine::testing::TestWorld world{{}, 0.01f};
};

// In milliseconds: the medium at 0 rests until 85, so 50 is dropped and 200 plays. The heavy at
// 400 rests until 525, so the light at 500 is dropped. The cancel is not held back by that rest
// and reaches Java.
TEST_F(HapticAndroidTest, OnAPhoneTheFacadePlaysThroughTheLibraryWithItsRest) {
    HapticManager manager;
    ASSERT_NE(dynamic_cast<const HapticAndroid*>(&manager.Native()), nullptr);
    EXPECT_TRUE(manager.HapticOn());
    manager.HapticImpact(HapticImpactType::Medium);
    WaitMs(50);
    manager.HapticImpact(HapticImpactType::Medium);  // 40 + 45 ms of rest: dropped
    WaitMs(150);
    manager.HapticImpact(HapticImpactType::Medium);
    WaitMs(200);
    manager.HapticImpact(HapticImpactType::Heavy);
    WaitMs(100);
    manager.HapticImpact(HapticImpactType::Light);  // 80 + 45 ms of rest: dropped
    manager.HapticCancel();
    EXPECT_EQ(Calls(), "vibrate 40 120\nvibrate 40 120\nvibrate 80 255\ncancel\n");
}

TEST_F(HapticAndroidTest, SupportIsAskedOnceAtConstructionAndAPhoneWithoutItGetsNothing) {
    jvm_test::SetBoolean(jvm_test::kHaptics, "supported", false);
    HapticManager manager;
    EXPECT_EQ(jvm_test::GetInt(jvm_test::kHaptics, "supportedAsked"), 1);
    EXPECT_FALSE(manager.HapticSupported());
    EXPECT_FALSE(manager.HapticOn());
    manager.HapticSelection();
    manager.HapticNotification(HapticNotificationType::Error);
    manager.HapticImpact(HapticImpactType::Heavy);
    manager.HapticCancel();
    EXPECT_EQ(Calls(), "");
    // The requests above relied on the stored answer and did not ask Java again.
    EXPECT_EQ(jvm_test::GetInt(jvm_test::kHaptics, "supportedAsked"), 1);
    // The answer belongs to one driver: a second driver asks for itself.
    HapticAndroid another;
    EXPECT_EQ(jvm_test::GetInt(jvm_test::kHaptics, "supportedAsked"), 2);
}

TEST_F(HapticAndroidTest, TheToggleKeepsEveryRequestFromTheDeviceUntilToggledBack) {
    HapticManager manager;
    manager.ToggleHaptic();
    manager.HapticNotification(HapticNotificationType::Success);
    manager.HapticCancel();
    EXPECT_EQ(Calls(), "");
    manager.ToggleHaptic();
    // Plays at once, since the request swallowed while off started no rest.
    manager.HapticNotification(HapticNotificationType::Success);
    EXPECT_EQ(Calls(), "vibrate 100 120\n");
}

TEST_F(HapticAndroidTest, AJavaExceptionIsClearedAndThrownWithItsTextAndLeavesNoRest) {
    HapticManager manager;
    jvm_test::SetString(jvm_test::kHaptics, "vibrateFailure", "motor busy");
    // Caught by hand instead of with EXPECT_THROW, so that the text can be compared as well.
    try {
        manager.HapticImpact(HapticImpactType::Medium);
        FAIL() << "the exception did not reach C++";
    } catch (const engine::JavaError& failure) {
        EXPECT_STREQ(failure.what(), "java.lang.IllegalStateException: motor busy");
    }
    // JNI permits few calls while an exception is pending, so it has to be cleared before the C++
    // error is thrown.
    EXPECT_FALSE(jvm_test::Env().ExceptionCheck());
    jvm_test::SetString(jvm_test::kHaptics, "vibrateFailure", nullptr);
    manager.HapticImpact(HapticImpactType::Medium);  // nothing rests after a failure
    EXPECT_EQ(Calls(), "vibrate 40 120\n");
}

TEST_F(HapticAndroidTest, WithoutTheLibrarysSingletonTheDesktopDriverStandsIn) {
    jclass type = jvm_test::Env().FindClass(jvm_test::kHaptics);
    jfieldID field =
        jvm_test::Env().GetStaticFieldID(type, "Instance", "Lcom/ostravine/ostravinenative/HapticActivity;");
    // Kept so that the singleton can be put back at the end.
    jobject instance = jvm_test::Env().GetStaticObjectField(type, field);
    jvm_test::Env().SetStaticObjectField(type, field, nullptr);
    engine::JavaBridge::SetVm(jvm_test::Vm());  // handed in anew: every class is looked up again
    engine::LogCapture log;
    {
        HapticManager manager;
        EXPECT_NE(dynamic_cast<const HapticDesktop*>(&manager.Native()), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "HapticActivity.Instance is null"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the desktop driver stands in"));
    }
    // The field is static and the VM outlives this test, so leaving it null would send later tests
    // to the desktop driver.
    jvm_test::Env().SetStaticObjectField(type, field, instance);
    jvm_test::Env().DeleteLocalRef(instance);
    jvm_test::Env().DeleteLocalRef(type);
    // The restored singleton is found without handing in the VM again.
    HapticManager manager;
    EXPECT_NE(dynamic_cast<const HapticAndroid*>(&manager.Native()), nullptr);
}

TEST_F(HapticAndroidTest, ARestOutlivingItsDriverTouchesNothing) {
    auto driver = std::make_unique<HapticAndroid>();
    driver->HapticImpact(HapticImpactType::Heavy);
    driver.reset();
    // Runs past the 125 ms after which the freed driver's rest would have ended.
    WaitMs(200);
    HapticAndroid next;
    next.HapticImpact(HapticImpactType::Heavy);
    EXPECT_EQ(Calls(), "vibrate 80 255\nvibrate 80 255\n");
}

}  // namespace
