/*
 * Keeps the one Java VM pointer the host hands in and wraps the JNI calls made through it. Env and
 * TryEnv fetch the calling thread's environment from that VM, and the lookups take this
 * environment and turn a missing class, method or field into a JavaError. JNI allows very few
 * calls while an exception is pending, so each failure path clears it before throwing. The VM is
 * shared with a generation count, by which a JavaGlobalRef tells whether its VM is still the
 * current one.
 */
#include "engine/java/JavaBridge.h"

#include <string>

#include "engine/java/JavaError.h"

namespace engine {

namespace {

// The version every VM since Java 6 gives, and all the game's calls need.
constexpr jint kJniVersion = JNI_VERSION_1_6;

struct Handed {
    JavaVM* vm = nullptr;
    unsigned generation = 0;
};

// Created on first use, so it is ready even when a static object elsewhere asks for it during
// start-up.
Handed& HandedVm() {
    static Handed handed;
    return handed;
}

}  // namespace

void JavaBridge::SetVm(JavaVM* vm) {
    HandedVm().vm = vm;
    // Counts every call, even with null or the same pointer again, so references made before it
    // turn stale and are dropped without being deleted.
    ++HandedVm().generation;
}

JavaVM* JavaBridge::Vm() {
    return HandedVm().vm;
}

unsigned JavaBridge::Generation() {
    return HandedVm().generation;
}

JNIEnv* JavaBridge::TryEnv() noexcept {
    JavaVM* vm = Vm();
    if (!vm) {
        return nullptr;
    }
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, kJniVersion);
    // Attaching fills in env but leaves state at JNI_EDETACHED, which is why the return below
    // accepts that value as well as JNI_OK. Any other state, such as an unsupported version, gives
    // null.
    if (state == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        return nullptr;
    }
    return state == JNI_OK || state == JNI_EDETACHED ? static_cast<JNIEnv*>(env) : nullptr;
}

JNIEnv& JavaBridge::Env() {
    // Checked apart from TryEnv, whose null does not tell a missing VM from a refused thread.
    if (!HasVm()) {
        throw JavaError("no Java VM was handed in");
    }
    JNIEnv* env = TryEnv();
    if (!env) {
        throw JavaError("the Java VM refuses this thread");
    }
    return *env;
}

void JavaBridge::ThrowIfPending(JNIEnv& env) {
    jthrowable error = env.ExceptionOccurred();
    if (!error) {
        return;
    }
    // Nothing else may be called with an exception pending, not even to describe it.
    env.ExceptionClear();
    std::string text = ExceptionText(env, error);
    env.DeleteLocalRef(error);
    throw JavaError(text);
}

jclass JavaBridge::FindClass(JNIEnv& env, const char* className) {
    jclass found = env.FindClass(className);
    if (!found) {
        // A failed lookup leaves a Java exception pending; it is replaced by the shorter C++
        // message.
        env.ExceptionClear();
        throw JavaError(std::string("no Java class ") + className);
    }
    return found;
}

jmethodID JavaBridge::Method(JNIEnv& env, jclass type, const char* className, const char* name,
                             const char* signature) {
    jmethodID method = env.GetMethodID(type, name, signature);
    if (!method) {
        env.ExceptionClear();
        throw JavaError(std::string("no Java method ") + className + "." + name + signature);
    }
    return method;
}

jfieldID JavaBridge::StaticField(JNIEnv& env, jclass type, const char* className, const char* name,
                                 const char* signature) {
    jfieldID field = env.GetStaticFieldID(type, name, signature);
    if (!field) {
        env.ExceptionClear();
        throw JavaError(std::string("no static Java field ") + className + "." + name + " " + signature);
    }
    return field;
}

JavaGlobalRef JavaBridge::StaticInstance(JNIEnv& env, jclass type, const char* className) {
    // JNI writes a class type as L, the slashed name and a semicolon: com/example/Thing gives
    // "Lcom/example/Thing;".
    const std::string signature = std::string("L") + className + ";";
    jfieldID field = StaticField(env, type, className, "Instance", signature.c_str());
    jobject instance = env.GetStaticObjectField(type, field);
    ThrowIfPending(env);
    if (!instance) {
        throw JavaError(std::string(className) + ".Instance is null");
    }
    // The holder deletes the local reference, so it must not be used or deleted again here.
    return JavaGlobalRef(env, instance);
}

// "java.lang.IllegalStateException: motor busy", as Java's own toString gives it.
std::string JavaBridge::ExceptionText(JNIEnv& env, jthrowable error) {
    // The caller must have cleared the exception first, because the calls below are not allowed
    // while one is pending.
    jclass type = env.GetObjectClass(error);
    jmethodID toString = env.GetMethodID(type, "toString", "()Ljava/lang/String;");
    env.DeleteLocalRef(type);
    auto text = toString ? static_cast<jstring>(env.CallObjectMethod(error, toString)) : nullptr;
    // Covers a failed toString lookup, a toString that throws and one that returns null.
    if (env.ExceptionCheck() || !text) {
        env.ExceptionClear();
        return "a Java exception that cannot describe itself";
    }
    const char* chars = env.GetStringUTFChars(text, nullptr);
    std::string result = chars ? chars : "";
    if (chars) {
        // The characters belong to the VM, so they are copied into result before being given back.
        env.ReleaseStringUTFChars(text, chars);
    }
    env.DeleteLocalRef(text);
    return result;
}

}  // namespace engine
