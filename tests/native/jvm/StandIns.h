#pragma once

#include <jni.h>

#include <string>

// The VM the test program started, and the stand-in classes' static fields it sets and reads.
namespace jvm_test {

JavaVM* Vm();
JNIEnv& Env();

inline constexpr const char* kHaptics = "com/ostravine/ostravinenative/HapticActivity";
inline constexpr const char* kScreen = "com/ostravine/ostravinenative/ScreenPropertiesActivity";

void SetBoolean(const char* className, const char* field, bool value);
void SetInt(const char* className, const char* field, int value);
void SetFloat(const char* className, const char* field, float value);
void SetString(const char* className, const char* field, const char* value);  // null sets null
int GetInt(const char* className, const char* field);
std::string GetString(const char* className, const char* field);

}  // namespace jvm_test
