/*
 * Owns one JNI global reference together with the VM generation it was made under. Moving hands
 * over both, and Reset deletes the reference only while that generation is current.
 */
#include "engine/java/JavaGlobalRef.h"

#include <utility>

#include "engine/java/JavaBridge.h"

namespace engine {

JavaGlobalRef::JavaGlobalRef(JNIEnv& env, jobject local)
    : _object(local ? env.NewGlobalRef(local) : nullptr), _generation(JavaBridge::Generation()) {
    // Deleted only after the global reference exists, as the local one may be all that keeps the
    // object alive.
    if (local) {
        env.DeleteLocalRef(local);
    }
}

JavaGlobalRef::~JavaGlobalRef() {
    Reset();
}

JavaGlobalRef::JavaGlobalRef(JavaGlobalRef&& other) noexcept
    : _object(std::exchange(other._object, nullptr)), _generation(other._generation) {}

JavaGlobalRef& JavaGlobalRef::operator=(JavaGlobalRef&& other) noexcept {
    if (this != &other) {
        // Gives up the reference held so far before its pointer is overwritten.
        Reset();
        _object = std::exchange(other._object, nullptr);
        _generation = other._generation;
    }
    return *this;
}

bool JavaGlobalRef::IsStale() const {
    return !_object || _generation != JavaBridge::Generation();
}

void JavaGlobalRef::Reset() {
    // A reference of a VM that is gone has nothing left to delete it from.
    if (_object && !IsStale()) {
        // TryEnv, not Env: this runs in the destructor and in a noexcept move, where a throw would
        // end the program.
        if (JNIEnv* env = JavaBridge::TryEnv()) {
            env->DeleteGlobalRef(_object);
        }
    }
    _object = nullptr;
}

}  // namespace engine
