#pragma once

#include <jni.h>

namespace engine {

// One global reference to a Java object, owned: it keeps the object alive across calls and frames,
// and is deleted with its holder while the VM it was made under is still the one handed in.
class JavaGlobalRef {
public:
    constexpr JavaGlobalRef() = default;
    JavaGlobalRef(JNIEnv& env, jobject local);  // takes over `local` too: it is deleted here
    ~JavaGlobalRef();
    JavaGlobalRef(JavaGlobalRef&& other) noexcept;
    JavaGlobalRef& operator=(JavaGlobalRef&& other) noexcept;
    JavaGlobalRef(const JavaGlobalRef&) = delete;
    JavaGlobalRef& operator=(const JavaGlobalRef&) = delete;

    jobject Get() const { return _object; }
    // Null, or made under a VM that is no longer the one handed in: looked up anew before use.
    bool IsStale() const;
    void Reset();

private:
    jobject _object = nullptr;
    unsigned _generation = 0;
};

}  // namespace engine
