#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "framework/save/SaveValueCodec.h"

namespace Ostravine::Lite::Utils {

// Shared pointers are the one stored kind that has a "none".
template <class T>
inline constexpr bool kIsSavePointer = false;
template <class P>
inline constexpr bool kIsSavePointer<std::shared_ptr<P>> = true;

// A stored text that cannot be read as the requested pointer type while the caller's default is null.
class SaveValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON text a value is stored as, and the value a stored text gives back.
class SaveValueText {
public:
    // ---- Writing -------------------------------------------------------------------
    template <class T>
    static std::string Write(const T& value) {
        return Dump(SaveValueCodec<T>::Write(value));
    }
    static std::string Dump(const nlohmann::json& value);  // one line; bad UTF-8 becomes U+FFFD

    // ---- Reading -------------------------------------------------------------------
    // `text` read as a T; `defaultValue` when it is not one. Only a shared pointer has a "none": when
    // the default is none too, a text that is not a T raises SaveValueError with the reason, and a
    // stored null raises it with the message the store has always given for that case.
    template <class T>
    static T Read(const std::string& text, T defaultValue);

    static std::string NullValueMessage(const std::type_info& type);

private:
    static bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
};

template <class T>
T SaveValueText::Read(const std::string& text, T defaultValue) {
    nlohmann::json parsed;
    std::string error;
    T value{};
    if (Parse(text, parsed, error) && SaveValueCodec<T>::Read(parsed, value, error)) {
        if constexpr (kIsSavePointer<T>) {
            if (!value && !defaultValue) {
                throw SaveValueError(NullValueMessage(typeid(T)));
            }
            return value ? value : defaultValue;
        } else {
            return value;
        }
    }
    if constexpr (kIsSavePointer<T>) {
        if (!defaultValue) {
            throw SaveValueError(error);
        }
    }
    return defaultValue;
}

}  // namespace Ostravine::Lite::Utils
