#pragma once

#include <jni.h>

#include <string>

#include "engine/java/JavaGlobalRef.h"

namespace engine {

// The Java VM the host hands the game: the phone's when the game runs inside an app, a test's own
// otherwise. The engine never starts a VM and never links one; with none handed in, there is no Java
// side and `Env` refuses. Used from the game's thread only.
//
// Every call into Java goes through `Env` and is followed by `ThrowIfPending`, which turns a Java
// exception into a `JavaError` so that a failure there unwinds C++ like any other.
class JavaBridge {
public:
    // ---- The VM ---------------------------------------------------------------------
    static void SetVm(JavaVM* vm);  // null: the Java side is gone; references made before are dropped
    static JavaVM* Vm();
    static bool HasVm() { return Vm() != nullptr; }
    // Counts the VMs handed in, so that what was looked up under one is looked up again under the next.
    static unsigned Generation();

    // ---- Calling ----------------------------------------------------------------------
    // The calling thread's environment, attaching the thread to the VM the first time. Throws
    // `JavaError` without a VM or when the VM refuses.
    static JNIEnv& Env();
    static JNIEnv* TryEnv() noexcept;  // the same, or null instead of throwing
    // Throws `JavaError` carrying the pending exception's text, after clearing it.
    static void ThrowIfPending(JNIEnv& env);

    // ---- Looking up ---------------------------------------------------------------------
    // Each throws `JavaError` naming what is missing ("com/example/Thing", "Thing.call()V").
    static jclass FindClass(JNIEnv& env, const char* className);  // a local reference
    static jmethodID Method(JNIEnv& env, jclass type, const char* className, const char* name,
                            const char* signature);
    static jfieldID StaticField(JNIEnv& env, jclass type, const char* className, const char* name,
                                const char* signature);
    // The singleton a class keeps in its static field "Instance" (of the class's own type). Throws
    // `JavaError` when there is no such field or it holds null.
    static JavaGlobalRef StaticInstance(JNIEnv& env, jclass type, const char* className);

private:
    static std::string ExceptionText(JNIEnv& env, jthrowable error);
};

}  // namespace engine
