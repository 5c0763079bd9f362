#pragma once

#include <jni.h>

#include "engine/java/JavaGlobalRef.h"
#include "native/IScreenNative.h"

namespace Ostravine::Native {

// The phone's screen metrics, asked of the screen class of the game's Android library through the
// Java VM the app handed in. A Java exception comes back as `engine::JavaError`.
class ScreenAndroid : public IScreenNative {
public:
    static constexpr const char* kClassName = "com/ostravine/ostravinenative/ScreenPropertiesActivity";

    // Looks the class up on first use; throws `engine::JavaError` without a VM or without the class
    // or its members.
    ScreenAndroid();

    // The density to the nearest whole number, halves to the even one (2.5 gives 2); a density that
    // is no number or too large for one gives 1, with a warning.
    std::int32_t GetScreenScaleFactor() override;
    std::int32_t GetScreenWidth() override;
    std::int32_t GetScreenHeight() override;

private:
    static JNIEnv& EnvWithScreenClass();
    static std::int32_t AskInt(JNIEnv& env, jmethodID method);

    static engine::JavaGlobalRef _class;
    static engine::JavaGlobalRef Instance;
    static jmethodID _scaleMethod;
    static jmethodID _widthMethod;
    static jmethodID _heightMethod;
};

}  // namespace Ostravine::Native
