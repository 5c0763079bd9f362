/*
 * Starts one Java VM for the whole test program and reaches the static fields of its classes by
 * name. main registers an environment whose SetUp starts the VM and hands it to JavaBridge; the
 * setters and getters take their JNIEnv from that bridge, so they are for use between SetUp and
 * TearDown. Class and field are looked up at each call, and a missing one throws
 * std::runtime_error.
 */
#include "StandIns.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/java/JavaBridge.h"

// The VM handles its own segmentation faults (that is how it checks for null and reaches safe
// points); under the address sanitizer it must be let to.
extern "C" const char* __asan_default_options() {
    // The sanitizer's runtime asks for this by name as it starts, before main runs.
    return "handle_segv=0:allow_user_segv_handler=1";
}

namespace jvm_test {

namespace {

JavaVM* startedVm = nullptr;

using CreateVm = jint (*)(JavaVM**, void**, void*);

// Opens the JDK's VM library as a phone's runtime would be there already: the game never links it.
JavaVM* StartVm() {
    // RTLD_GLOBAL lets libraries loaded later find the VM's symbols. The handle is never closed,
    // because the VM's code keeps running from it.
    void* library = dlopen(NIGHTFARM_TEST_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        throw std::runtime_error(std::string("cannot open ") + NIGHTFARM_TEST_JVM_LIBRARY + ": " + dlerror());
    }
    auto create = reinterpret_cast<CreateVm>(dlsym(library, "JNI_CreateJavaVM"));
    if (!create) {
        throw std::runtime_error("the VM library has no JNI_CreateJavaVM");
    }
    std::string classPath = std::string("-Djava.class.path=") + NIGHTFARM_TEST_JAVA_CLASSES;
    // The option points into classPath's own buffer, so that string has to live until the VM is
    // created. With -Xrs the VM makes less use of the system's signals.
    JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = 2;
    arguments.options = options;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    // Success also attaches the calling thread to the VM.
    if (create(&vm, &env, &arguments) != JNI_OK) {
        throw std::runtime_error("the Java VM did not start");
    }
    return vm;
}

class VmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        startedVm = StartVm();
        engine::JavaBridge::SetVm(startedVm);
    }
    // A VM cannot be started twice in one process, so it stays until the process ends; what the
    // game keeps of it is let go first.
    void TearDown() override { engine::JavaBridge::SetVm(nullptr); }
};

jclass Class(const char* className) {
    jclass found = Env().FindClass(className);
    if (!found) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        Env().ExceptionClear();
        throw std::runtime_error(std::string("no stand-in ") + className);
    }
    return found;
}

// The signature must match the field's declared type exactly: asking for "I" does not find a float
// field of the same name.
jfieldID Field(jclass type, const char* field, const char* signature) {
    jfieldID id = Env().GetStaticFieldID(type, field, signature);
    if (!id) {
        Env().ExceptionClear();
        throw std::runtime_error(std::string("no static field ") + field);
    }
    return id;
}

}  // namespace

JavaVM* Vm() {
    return startedVm;
}

JNIEnv& Env() {
    return engine::JavaBridge::Env();
}

void SetBoolean(const char* className, const char* field, bool value) {
    jclass type = Class(className);
    Env().SetStaticBooleanField(type, Field(type, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    // There is no Java caller whose return would free local references, so they are released by
    // hand.
    Env().DeleteLocalRef(type);
}

void SetInt(const char* className, const char* field, int value) {
    jclass type = Class(className);
    Env().SetStaticIntField(type, Field(type, field, "I"), value);
    Env().DeleteLocalRef(type);
}

void SetFloat(const char* className, const char* field, float value) {
    jclass type = Class(className);
    Env().SetStaticFloatField(type, Field(type, field, "F"), value);
    Env().DeleteLocalRef(type);
}

void SetString(const char* className, const char* field, const char* value) {
    jclass type = Class(className);
    jstring text = value ? Env().NewStringUTF(value) : nullptr;
    Env().SetStaticObjectField(type, Field(type, field, "Ljava/lang/String;"), text);
    if (text) {
        Env().DeleteLocalRef(text);
    }
    Env().DeleteLocalRef(type);
}

int GetInt(const char* className, const char* field) {
    jclass type = Class(className);
    const int value = Env().GetStaticIntField(type, Field(type, field, "I"));
    Env().DeleteLocalRef(type);
    return value;
}

std::string GetString(const char* className, const char* field) {
    jclass type = Class(className);
    auto text =
        static_cast<jstring>(Env().GetStaticObjectField(type, Field(type, field, "Ljava/lang/String;")));
    // A null Java string comes back as an empty one, so callers cannot tell the two apart.
    std::string result;
    if (text) {
        const char* chars = Env().GetStringUTFChars(text, nullptr);
        result = chars;
        Env().ReleaseStringUTFChars(text, chars);
        Env().DeleteLocalRef(text);
    }
    Env().DeleteLocalRef(type);
    return result;
}

}  // namespace jvm_test

// The environment is only registered here, and googletest owns it from then on; the VM itself
// starts inside RUN_ALL_TESTS.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new jvm_test::VmEnvironment);
    return RUN_ALL_TESTS();
}
