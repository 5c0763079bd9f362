/*
 * Drives vibration through a Java object over JNI. The class, its instance and the method ids are
 * static, shared by all HapticAndroid objects, and each call gets them through EnvWithClass, which
 * looks them up on first use and again once a reference is stale.
 */
#include "native/HapticAndroid.h"

#include <utility>

#include "engine/java/JavaBridge.h"

namespace Ostravine::Native {

using engine::JavaBridge;

engine::JavaGlobalRef HapticAndroid::_class;
engine::JavaGlobalRef HapticAndroid::Instance;
jmethodID HapticAndroid::_vibrateMethod = nullptr;
jmethodID HapticAndroid::_cancelMethod = nullptr;
jmethodID HapticAndroid::_supportedMethod = nullptr;

JNIEnv& HapticAndroid::EnvWithClass() {
    JNIEnv& env = JavaBridge::Env();
    if (!_class.IsStale() && !Instance.IsStale()) {
        return env;
    }
    engine::JavaGlobalRef type(env, JavaBridge::FindClass(env, kClassName));
    const auto found = static_cast<jclass>(type.Get());
    // Method ids belong to the loaded class, so they are fetched anew with it. "(II)V" takes two
    // ints and returns nothing; "()Z" returns a boolean.
    _vibrateMethod = JavaBridge::Method(env, found, kClassName, "vibrate", "(II)V");
    _cancelMethod = JavaBridge::Method(env, found, kClassName, "hapticCancel", "()V");
    _supportedMethod = JavaBridge::Method(env, found, kClassName, "hapticSupported", "()Z");
    Instance = JavaBridge::StaticInstance(env, found, kClassName);
    // Set last, so a lookup that throws on first use leaves _class stale and the next call tries
    // again.
    _class = std::move(type);
    return env;
}

HapticAndroid::HapticAndroid(std::int32_t cooldownTime, const HapticProfiles& profiles)
    : HapticVibrator(cooldownTime, profiles), _hapticSupported(false) {
    JNIEnv& env = EnvWithClass();
    const jboolean supported = env.CallBooleanMethod(Instance.Get(), _supportedMethod);
    // Checked before the result is used, because a call that ended in a Java exception returns no
    // meaningful value.
    JavaBridge::ThrowIfPending(env);
    _hapticSupported = supported == JNI_TRUE;
}

void HapticAndroid::HapticCancel() {
    JNIEnv& env = EnvWithClass();
    env.CallVoidMethod(Instance.Get(), _cancelMethod);
    JavaBridge::ThrowIfPending(env);
}

void HapticAndroid::Vibrate(const VibrationProfile& profile) {
    JNIEnv& env = EnvWithClass();
    env.CallVoidMethod(Instance.Get(), _vibrateMethod, static_cast<jint>(profile.duration),
                       static_cast<jint>(profile.amplitude));
    JavaBridge::ThrowIfPending(env);
}

}  // namespace Ostravine::Native
