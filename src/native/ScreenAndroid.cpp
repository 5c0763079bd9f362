/*
 * Reads the phone's density and pixel size through JNI. The class, its singleton and the method
 * IDs are static, so all instances share one lookup. Each getter first calls EnvWithScreenClass,
 * which repeats the lookup if a reference has gone stale, then calls the Java method and checks
 * for an exception before using the result.
 */
#include "native/ScreenAndroid.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/java/JavaBridge.h"

namespace Ostravine::Native {

using engine::JavaBridge;

engine::JavaGlobalRef ScreenAndroid::_class;
engine::JavaGlobalRef ScreenAndroid::Instance;
jmethodID ScreenAndroid::_scaleMethod = nullptr;
jmethodID ScreenAndroid::_widthMethod = nullptr;
jmethodID ScreenAndroid::_heightMethod = nullptr;

JNIEnv& ScreenAndroid::EnvWithScreenClass() {
    JNIEnv& env = JavaBridge::Env();
    if (!_class.IsStale() && !Instance.IsStale()) {
        return env;
    }
    engine::JavaGlobalRef type(env, JavaBridge::FindClass(env, kClassName));
    const auto found = static_cast<jclass>(type.Get());
    _scaleMethod = JavaBridge::Method(env, found, kClassName, "getScreenScaleFactor", "()F");
    _widthMethod = JavaBridge::Method(env, found, kClassName, "getScreenWidth", "()I");
    _heightMethod = JavaBridge::Method(env, found, kClassName, "getScreenHeight", "()I");
    Instance = JavaBridge::StaticInstance(env, found, kClassName);
    // Stored last: if a step above throws on the first lookup, _class is still stale and the next
    // call starts over.
    _class = std::move(type);
    return env;
}

ScreenAndroid::ScreenAndroid() {
    EnvWithScreenClass();
}

std::int32_t ScreenAndroid::GetScreenScaleFactor() {
    JNIEnv& env = EnvWithScreenClass();
    const float scale = env.CallFloatMethod(Instance.Get(), _scaleMethod);
    // The check comes before the value is used, since a call that threw has no meaningful result.
    JavaBridge::ThrowIfPending(env);
    // A whole number must come out of whatever the device says, and a float beyond 32 bits has none.
    constexpr float kBeyond = 2147483648.f;  // 2^31
    // The limits differ because -2^31 fits in 32 bits while 2^31 does not.
    if (!std::isfinite(scale) || scale >= kBeyond || scale < -kBeyond) {
        engine::LogWarning("The screen's scale factor from the device is " + std::to_string(scale) +
                           ", which is no density: 1 is used");
        return 1;
    }
    return engine::RoundHalfToEven(scale);
}

std::int32_t ScreenAndroid::GetScreenWidth() {
    // A statement of its own, because the lookup may rewrite _widthMethod; within AskInt's
    // argument list the old ID could be read first.
    JNIEnv& env = EnvWithScreenClass();
    return AskInt(env, _widthMethod);
}

std::int32_t ScreenAndroid::GetScreenHeight() {
    JNIEnv& env = EnvWithScreenClass();
    return AskInt(env, _heightMethod);
}

// Expects the caller to have run EnvWithScreenClass, so that Instance and the method ID are
// current.
std::int32_t ScreenAndroid::AskInt(JNIEnv& env, jmethodID method) {
    const jint value = env.CallIntMethod(Instance.Get(), method);
    JavaBridge::ThrowIfPending(env);
    return value;
}

}  // namespace Ostravine::Native
