/*
 * Converts typed values to JSON and back through a SaveValueCodec specialization picked at compile
 * time. Containers and pointers recurse into the codec of their element, while number ranges,
 * float text and record fields go through the untyped helpers, which work on the widest types or
 * on void pointers. A Read that fails returns false with `error` set, and containers put the index
 * or key in front of the inner message, so a nested failure reads as a path. Each Read assigns
 * `out` only once its whole value has been accepted, so a refused value leaves the caller's old
 * one in place.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetLoader.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/FieldCodec.h"
#include "framework/save/RecordSubtypes.h"
#include "framework/save/SaveDigest.h"

namespace Ostravine::Lite::Utils {

// How each kind of stored value becomes the JSON that a save member's text holds, and back:
//   static nlohmann::json Write(const T&);
//   static bool Read(const nlohmann::json&, T& out, std::string& error);  // false with `error` set
// Booleans, integers, enums (as their integer), float and double, strings, byte arrays (base64),
// vectors, maps with string keys, described records and shared pointers to described records. A kind
// without a codec does not compile.
template <class T>
struct SaveValueCodec;

// ---- Untyped helpers (SaveValueCodec.cpp) -----------------------------------------------

bool Refuse(std::string& error, std::string_view expected, const nlohmann::json& got);  // always false
bool ReadSaveSigned(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out,
                    std::string& error);
bool ReadSaveUnsigned(const nlohmann::json& value, std::uint64_t max, std::uint64_t& out, std::string& error);
nlohmann::json WriteSaveFloat(double value, bool singlePrecision);  // shortest text; "NaN", "Infinity"
bool ReadSaveFloat(const nlohmann::json& value, bool singlePrecision, double& out, std::string& error);
// Whether an object's "$type" member, if it has one, names the registered record type `requested`.
bool TypeNameFits(const nlohmann::json& object, const std::type_info& requested, std::string& error);
// `object` carries no type, so it must be the start of the complete object that `fields`
// describes; a pointer to a base part inside it would shift the fields.
bool ReadRecordFields(const engine::FieldTable& fields, void* object, const nlohmann::json& value,
                      const std::type_info& type, std::string& error);
nlohmann::json WriteRecordFields(const engine::FieldTable& fields, const void* object);
bool RefuseTypeName(const nlohmann::json& object, std::string& error);  // maps hold no "$type"

// ---- Scalars ------------------------------------------------------------------------------

template <>
struct SaveValueCodec<bool> {
    static nlohmann::json Write(bool value) { return value; }
    static bool Read(const nlohmann::json& value, bool& out, std::string& error) {
        // Only a JSON true or false passes; the number 1 and the text "true" are refused.
        if (!value.is_boolean()) {
            return Refuse(error, "true or false", value);
        }
        out = value.get<bool>();
        return true;
    }
};

// The standard traits count bool as integral, so it is excluded here and left to its own codec,
// which stores true or false and not a number.
template <class V>
requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct SaveValueCodec<V> {
    // Widens by signedness, so that a std::uint64_t above 9223372036854775807 stays a positive
    // number and does not turn negative on the way through a signed type.
    static nlohmann::json Write(V value) {
        if constexpr (std::is_signed_v<V>) {
            return static_cast<std::int64_t>(value);
        } else {
            return static_cast<std::uint64_t>(value);
        }
    }
    static bool Read(const nlohmann::json& value, V& out, std::string& error) {
        if constexpr (std::is_signed_v<V>) {
            std::int64_t read = 0;
            // The limits of V go along as the accepted range, so that the narrowing cast below
            // keeps the number. For std::int8_t they are -128 and 127, and a stored 300 must not
            // come back as 44.
            if (!ReadSaveSigned(value, std::numeric_limits<V>::min(), std::numeric_limits<V>::max(), read,
                                error)) {
                return false;
            }
            out = static_cast<V>(read);
        } else {
            std::uint64_t read = 0;
            if (!ReadSaveUnsigned(value, std::numeric_limits<V>::max(), read, error)) {
                return false;
            }
            out = static_cast<V>(read);
        }
        return true;
    }
};

// Stored as the integer, as every enum of the save table is; a name is accepted where the enum
// describes its names for content.
template <class E>
requires std::is_enum_v<E>
struct SaveValueCodec<E> {
    using Underlying = std::underlying_type_t<E>;
    static nlohmann::json Write(E value) {
        return SaveValueCodec<Underlying>::Write(static_cast<Underlying>(value));
    }
    // Text is looked up as an enumerator's name, and everything else goes to the codec of the
    // underlying integer, which also words the refusal.
    static bool Read(const nlohmann::json& value, E& out, std::string& error) {
        if (value.is_string()) {
            const auto named = engine::EnumInfo<E>::Get().FromName(value.get_ref<const std::string&>());
            if (!named) {
                return Refuse(error, "an integer value of " + engine::ReadableName(typeid(E)), value);
            }
            out = *named;
            return true;
        }
        Underlying raw{};
        if (!SaveValueCodec<Underlying>::Read(value, raw, error)) {
            return false;
        }
        // The integer has been held only against the range of the underlying type, so `out` may
        // get a value that no enumerator names.
        out = static_cast<E>(raw);
        return true;
    }
};

template <class V>
requires(std::is_same_v<V, float> || std::is_same_v<V, double>) struct SaveValueCodec<V> {
    // Tells the helpers which precision the double they work on came from. The float 0.1f widens
    // to about 0.100000001490116, and only with this flag can the writer settle for the shorter
    // 0.1.
    static constexpr bool kSingle = std::is_same_v<V, float>;
    static nlohmann::json Write(V value) { return WriteSaveFloat(value, kSingle); }
    static bool Read(const nlohmann::json& value, V& out, std::string& error) {
        double read = 0.0;
        if (!ReadSaveFloat(value, kSingle, read, error)) {
            return false;
        }
        out = static_cast<V>(read);
        return true;
    }
};

template <>
struct SaveValueCodec<std::string> {
    static nlohmann::json Write(const std::string& value) { return value; }
    static bool Read(const nlohmann::json& value, std::string& out, std::string& error) {
        if (!value.is_string()) {
            return Refuse(error, "a string", value);
        }
        out = value.get<std::string>();
        return true;
    }
};

template <>
struct SaveValueCodec<Bytes> {
    static nlohmann::json Write(const Bytes& value) { return SaveDigest::ToBase64(value); }
    static bool Read(const nlohmann::json& value, Bytes& out, std::string& error) {
        // The type is tested first because get_ref throws on a value that is not a string. A wrong
        // type and undecodable text both end as an empty optional and share one refusal.
        auto bytes =
            value.is_string() ? SaveDigest::FromBase64(value.get_ref<const std::string&>()) : std::nullopt;
        if (!bytes) {
            return Refuse(error, "base64 text", value);
        }
        out = std::move(*bytes);
        return true;
    }
};

// ---- Containers ---------------------------------------------------------------------------

template <class X, class A>
struct SaveValueCodec<std::vector<X, A>> {
    static nlohmann::json Write(const std::vector<X, A>& value) {
        // Made an array explicitly: a default json is null, so an empty vector would be stored as
        // null, which Read refuses.
        nlohmann::json out = nlohmann::json::array();
        for (const X& element : value) {
            out.push_back(SaveValueCodec<X>::Write(element));
        }
        return out;
    }
    static bool Read(const nlohmann::json& value, std::vector<X, A>& out, std::string& error) {
        if (!value.is_array()) {
            return Refuse(error, "an array", value);
        }
        std::vector<X, A> read;
        read.reserve(value.size());
        for (const nlohmann::json& item : value) {
            X element{};
            if (!SaveValueCodec<X>::Read(item, element, error)) {
                // Elements are appended only after they pass, so the count so far is the index of
                // the failing one. If the third item fails, the message starts with "[2]: ", and a
                // failure inside a nested vector gives "[2]: [0]: ".
                error = "[" + std::to_string(read.size()) + "]: " + error;
                return false;
            }
            read.push_back(std::move(element));
        }
        out = std::move(read);
        return true;
    }
};

template <class X, class C, class A>
struct SaveValueCodec<std::map<std::string, X, C, A>> {
    using Map = std::map<std::string, X, C, A>;
    static nlohmann::json Write(const Map& value) {
        // An explicit object for the same reason as the vector's array: an empty map has to come
        // back as {} and not as null.
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, element] : value) {
            out[key] = SaveValueCodec<X>::Write(element);
        }
        return out;
    }
    static bool Read(const nlohmann::json& value, Map& out, std::string& error) {
        if (!value.is_object()) {
            return Refuse(error, "an object", value);
        }
        // Checked before the loop, which would otherwise take "$type" for an ordinary key of the
        // map.
        if (!RefuseTypeName(value, error)) {
            return false;
        }
        Map read;
        for (const auto& [key, member] : value.items()) {
            // read[key] creates a default element and the codec fills it in place. On failure the
            // whole local map is dropped, so the half-read entry never reaches `out`.
            if (!SaveValueCodec<X>::Read(member, read[key], error)) {
                error = "\"" + key + "\": " + error;
                return false;
            }
        }
        out = std::move(read);
        return true;
    }
};

// ---- Records ------------------------------------------------------------------------------

// A type with a static Describe, through the same field table content uses. A "$type" member may
// only name the record's own registered type.
template <class R>
requires engine::DescribedRecord<R>
struct SaveValueCodec<R> {
    static nlohmann::json Write(const R& value) { return engine::WriteRecord(value); }
    static bool Read(const nlohmann::json& value, R& out, std::string& error) {
        if (!value.is_object()) {
            return Refuse(error, "an object", value);
        }
        R read{};
        // The order matters: the type name is checked first, and a misfit stops the read before
        // any field is touched, with its own message left in `error`.
        if (!TypeNameFits(value, typeid(R), error) ||
            !ReadRecordFields(engine::TypeInfoOf<R>(), &read, value, typeid(R), error)) {
            return false;
        }
        out = std::move(read);
        return true;
    }
};

// A record that may be of a registered subtype of B, which then names itself in a "$type" member.
template <class B>
requires engine::DescribedRecord<B>
struct SaveValueCodec<std::shared_ptr<B>> {
    static nlohmann::json Write(const std::shared_ptr<B>& value) {
        if (!value) {
            return nullptr;
        }
        // For a polymorphic B, typeid gives the type of the object itself; otherwise it gives B,
        // and this branch is taken. An exact B is written without "$type", the form ReadAsBase
        // accepts.
        if (typeid(*value) == typeid(B)) {
            return engine::WriteRecord(*value);
        }
        return WriteSubtype(*value);
    }
    static bool Read(const nlohmann::json& value, std::shared_ptr<B>& out, std::string& error) {
        if (value.is_null()) {
            out = nullptr;
            return true;
        }
        if (!value.is_object()) {
            return Refuse(error, "an object or null", value);
        }
        // A "$type" that is absent, not text or not registered under B leaves no subtype, and the
        // value goes to ReadAsBase. For a concrete B the record codec still checks the name there,
        // so an unknown one is not simply ignored.
        const auto named = value.find("$type");
        const auto* subtype = named != value.end() && named->is_string()
                                  ? RecordSubtypes<B>::Find(named->get_ref<const std::string&>())
                                  : nullptr;
        return subtype ? ReadAs(*subtype, value, out, error) : ReadAsBase(value, out, error);
    }

private:
    // The field table of a subtype works on the whole object, not on its B part.
    template <class P>
    static auto* MostDerived(P* object) {
        // A dynamic_cast to void gives the address of the complete object. If B lies 16 bytes into
        // a subtype, the result is 16 bytes before `object`. The cast compiles only for
        // polymorphic types, hence the second branch.
        if constexpr (std::is_polymorphic_v<B>) {
            return dynamic_cast<std::conditional_t<std::is_const_v<P>, const void, void>*>(object);
        } else {
            return static_cast<std::conditional_t<std::is_const_v<P>, const void, void>*>(object);
        }
    }
    static nlohmann::json WriteSubtype(const B& value) {
        // Write calls this only when the object's type differs from B, which cannot happen without
        // polymorphism. The other branch is there because the function must compile for such a B
        // too.
        if constexpr (std::is_polymorphic_v<B>) {
            const auto* subtype = RecordSubtypes<B>::Find(typeid(value));
            if (!subtype) {
                // Write has no error result, so an unregistered subtype throws. Writing just the B
                // fields would silently lose the rest of the object.
                throw std::logic_error("OSTRAVINE LITE: " + engine::ReadableName(typeid(value)) +
                                       " is not a registered record subtype of " +
                                       engine::ReadableName(typeid(B)));
            }
            nlohmann::json out = WriteRecordFields(subtype->info->Fields(), MostDerived(&value));
            // This is the name that Read looks up to create the same subtype again.
            out["$type"] = subtype->info->Name();
            return out;
        } else {
            return engine::WriteRecord(value);
        }
    }
    static bool ReadAs(const typename RecordSubtypes<B>::Subtype& subtype, const nlohmann::json& value,
                       std::shared_ptr<B>& out, std::string& error) {
        // The new object is held through its B pointer but filled through its full address, and it
        // replaces `out` only when its fields have been read.
        std::shared_ptr<B> read = subtype.create();
        if (!ReadRecordFields(subtype.info->Fields(), MostDerived(read.get()), value, subtype.info->Type(),
                              error)) {
            return false;
        }
        out = std::move(read);
        return true;
    }
    static bool ReadAsBase(const nlohmann::json& value, std::shared_ptr<B>& out, std::string& error) {
        // An abstract B cannot be created, so its stored object must name a registered subtype.
        // The test is made at compile time because `B read{}` would not compile for such a type.
        if constexpr (std::is_abstract_v<B>) {
            return Refuse(error,
                          "a \"$type\" naming a registered subtype of " + engine::ReadableName(typeid(B)),
                          value);
        } else {
            B read{};
            // Goes through the record codec for its "$type" check, then moves the result into a
            // shared object.
            if (!SaveValueCodec<B>::Read(value, read, error)) {
                return false;
            }
            out = std::make_shared<B>(std::move(read));
            return true;
        }
    }
};

}  // namespace Ostravine::Lite::Utils
