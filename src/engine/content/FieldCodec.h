/*
 * Turns typed C++ values into JSON and back, and copies them while redirecting references, with
 * the codec picked at compile time from the value's type. ReadValue, WriteValue and CopyValue are
 * the way in, and the vector and map codecs call them again for each element, so nested types work
 * without code of their own. Failures are reported to the ReadContext, whose scopes track the
 * index or member being read, and travel up as false. Records are handed to the TypeInfo of their
 * type. Copying is plain assignment unless the codec's kRemaps says that references may be inside.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/EnumInfo.h"
#include "engine/content/FieldTable.h"
#include "engine/content/ReadContext.h"
#include "engine/content/RemapTable.h"
#include "engine/content/WriteContext.h"
#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace engine {

// How each kind of field value is read from JSON, written to JSON and copied. A codec has
//   static bool Read(const json&, V& out, ReadContext&);  // false after reporting to the context
//   static json Write(const V&, WriteContext&);
//   static constexpr bool kRemaps;                        // holds references a copy must remap
//   static void Copy(const V& source, V& target, const RemapTable&);  // only when kRemaps
// A field of a kind without a codec does not compile. The JSON forms are listed in ContentFormat.md.
template <class V>
struct FieldCodec;

// A declaration is enough for the signatures and checks below. The record codec calls into
// TypeInfo, so the full definition is needed only where that codec is instantiated.
template <class T>
class TypeInfo;
template <class T>
const TypeInfo<T>& TypeInfoOf();
std::string ReadableName(const std::type_info& type);

// Gives the engine access to a type's `Describe` (and so its private fields): a type that keeps
// Describe private names `friend struct engine::ContentAccess;`.
struct ContentAccess {
    // The test has to sit inside this struct because access counts in a requires expression: a
    // private Describe that befriends ContentAccess is found here, but would look absent from
    // anywhere else. A false result is not an error in itself; it only takes the record codec out
    // of the choice.
    template <class T>
    static constexpr bool kDescribed = requires(TypeInfo<T>& info) {
        T::Describe(info);
    };
    template <class T>
    static void Describe(TypeInfo<T>& info) {
        T::Describe(info);
    }
};

template <class T>
concept DescribedRecord = ContentAccess::kDescribed<T>;

// ---- Dispatch -----------------------------------------------------------------------

template <class V>
bool ReadValue(const nlohmann::json& value, V& out, ReadContext& context) {
    return FieldCodec<V>::Read(value, out, context);
}

template <class V>
nlohmann::json WriteValue(const V& value, WriteContext& context) {
    return FieldCodec<V>::Write(value, context);
}

template <class V>
void CopyValue(const V& source, V& target, const RemapTable& remap) {
    // This must be decided at compile time, because the scalar codecs have no Copy and an ordinary
    // branch would not compile for them. A vector of int is therefore assigned whole, while a
    // vector of Ref<Node> is walked element by element.
    if constexpr (FieldCodec<V>::kRemaps) {
        FieldCodec<V>::Copy(source, target, remap);
    } else {
        target = source;
    }
}

// ---- Untyped helpers (FieldCodec.cpp) -----------------------------------------------

bool ReadSignedInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out,
                       ReadContext& context);
bool ReadUnsignedInteger(const nlohmann::json& value, std::uint64_t max, std::uint64_t& out,
                         ReadContext& context);
bool ReadNumber(const nlohmann::json& value, double limit, double& out, ReadContext& context);
nlohmann::json WriteFloat(float value);  // the shortest decimal that reads back as the same float
bool ReadColor(const nlohmann::json& value, Color& out, ReadContext& context);
bool ParseHexColor(std::string_view text, Color& out);  // "#RRGGBB" or "#RRGGBBAA", either case
bool ReadRotation(const nlohmann::json& value, glm::quat& out, ReadContext& context);
bool ParseIntegerKey(std::string_view key, std::int64_t& out);
// The node a {"ref": id} names (and the component type it asks for, if any); null after reporting.
const ReferenceTarget* ReadReferenceTarget(const nlohmann::json& value, bool toComponent,
                                           std::string& componentType, ReadContext& context);
Component* FindReferencedComponent(const ReferenceTarget& target, std::string_view componentType,
                                   bool (*accepts)(Component*));
nlohmann::json WriteReference(const Object* target, WriteContext& context);

// ---- Scalars ------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, bool& out, ReadContext& context) {
        // The kind is checked first because get<bool> throws on any other JSON type, and a content
        // error should reach the context instead.
        if (!value.is_boolean()) {
            return context.Expect("a boolean", value);
        }
        out = value.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool value, WriteContext&) { return value; }
};

// Character types are integral as well, so a char field is read and written as a number and not as
// text.
template <class V>
requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct FieldCodec<V> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, V& out, ReadContext& context) {
        if constexpr (std::is_signed_v<V>) {
            std::int64_t read = 0;
            // Every signed width shares one helper by passing its own limits. An int16_t passes
            // -32768 and 32767, so 40000 has to be refused there: the cast that follows checks
            // nothing and would change the value.
            if (!ReadSignedInteger(value, std::numeric_limits<V>::min(), std::numeric_limits<V>::max(), read,
                                   context)) {
                return false;
            }
            out = static_cast<V>(read);
        } else {
            std::uint64_t read = 0;
            if (!ReadUnsignedInteger(value, std::numeric_limits<V>::max(), read, context)) {
                return false;
            }
            out = static_cast<V>(read);
        }
        return true;
    }
    static nlohmann::json Write(V value, WriteContext&) {
        // Widening by signedness keeps the value intact. A uint64_t above the int64_t maximum
        // stays positive only because it is stored as unsigned.
        if constexpr (std::is_signed_v<V>) {
            return static_cast<std::int64_t>(value);
        } else {
            return static_cast<std::uint64_t>(value);
        }
    }
};

template <class V>
requires std::is_floating_point_v<V>
struct FieldCodec<V> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, V& out, ReadContext& context) {
        double read = 0.0;
        // The largest finite V is the limit, since a double such as 1e300 has no float equivalent
        // and converting it would be undefined behaviour.
        if (!ReadNumber(value, static_cast<double>(std::numeric_limits<V>::max()), read, context)) {
            return false;
        }
        out = static_cast<V>(read);
        return true;
    }
    static nlohmann::json Write(V value, WriteContext&) {
        // Widening a float to double would expose its rounding error in the JSON: 0.1f would come
        // out as 0.10000000149011612.
        if constexpr (std::is_same_v<V, float>) {
            return WriteFloat(value);
        } else {
            return static_cast<double>(value);
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, std::string& out, ReadContext& context) {
        if (!value.is_string()) {
            return context.Expect("a string", value);
        }
        out = value.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& value, WriteContext&) { return value; }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    using Underlying = std::underlying_type_t<E>;
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, E& out, ReadContext& context) {
        const EnumInfo<E>& info = EnumInfo<E>::Get();
        // Text is looked up only when the enumeration has names; otherwise it falls through to the
        // integer check and is reported as the wrong kind of value. A string that matches no name
        // goes to FailUnknownValue and not to Expect, which keeps it apart from a wrong JSON type
        // when FieldTable::ReadObject asks the context whether to forgive the failure.
        if (value.is_string() && info.HasNames()) {
            if (auto named = info.FromName(value.get_ref<const std::string&>())) {
                out = *named;
                return true;
            }
            return context.FailUnknownValue("expected " + Expectation(info) + ", got \"" +
                                            value.get<std::string>() + "\"");
        }
        if (!value.is_number_integer()) {
            return context.Expect(Expectation(info), value);
        }
        const auto raw = value.get<std::int64_t>();
        // The range test must come before E(raw). With an underlying type of uint8_t, 300 would
        // otherwise wrap to 44 and could match a real enumerator. When there are names the number
        // must also belong to one of them; without names any number in range is accepted.
        if (!std::in_range<Underlying>(raw) || (info.HasNames() && !info.Has(E(raw)))) {
            return context.FailUnknownValue("expected " + Expectation(info) + ", got " + value.dump());
        }
        out = E(raw);
        return true;
    }
    static nlohmann::json Write(E value, WriteContext& context) {
        // The name is preferred, and a value without one is written as its number. An enumeration
        // that has no names at all is thus stored as integers, which Read takes back.
        if (const std::string* name = EnumInfo<E>::Get().NameOf(value)) {
            return *name;
        }
        return FieldCodec<Underlying>::Write(static_cast<Underlying>(value), context);
    }

private:
    static std::string Expectation(const EnumInfo<E>& info) {
        const std::string type = ReadableName(typeid(E));
        return info.HasNames() ? "one of " + type + " (" + info.NameList() + ") or its value"
                               : "an integer value of " + type;
    }
};

// ---- Maths and colours --------------------------------------------------------------

template <glm::length_t N, class T, glm::qualifier Q>
struct FieldCodec<glm::vec<N, T, Q>> {
    using Vec = glm::vec<N, T, Q>;
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, Vec& out, ReadContext& context) {
        // The length must match exactly. A vec3 given two or four numbers is refused, not padded
        // or cut.
        if (!value.is_array() || value.size() != static_cast<std::size_t>(N)) {
            return context.Expect("an array of " + std::to_string(N) + " numbers", value);
        }
        // Components are read into a local copy, so when the third of three fails, `out` still
        // holds its old value and not a mix of old and new.
        Vec read = out;
        for (glm::length_t i = 0; i < N; ++i) {
            ReadContext::Scope scope(context, static_cast<std::size_t>(i));
            if (!ReadValue(value[static_cast<std::size_t>(i)], read[i], context)) {
                return false;
            }
        }
        out = read;
        return true;
    }
    static nlohmann::json Write(const Vec& value, WriteContext& context) {
        nlohmann::json out = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i) {
            out.push_back(WriteValue(value[i], context));
        }
        return out;
    }
};

template <>
struct FieldCodec<glm::quat> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, glm::quat& out, ReadContext& context) {
        return ReadRotation(value, out, context);
    }
    static nlohmann::json Write(const glm::quat& value, WriteContext&) {
        // The order is x, y, z, w, named one by one because glm's own four-number constructor
        // takes w first. Changing it here would alter the meaning of rotations in existing
        // content.
        return {WriteFloat(value.x), WriteFloat(value.y), WriteFloat(value.z), WriteFloat(value.w)};
    }
};

template <>
struct FieldCodec<Color> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, Color& out, ReadContext& context) {
        return ReadColor(value, out, context);
    }
    static nlohmann::json Write(const Color& value, WriteContext&) {
        return {WriteFloat(value.r), WriteFloat(value.g), WriteFloat(value.b), WriteFloat(value.a)};
    }
};

// ---- Containers ---------------------------------------------------------------------

template <class X, class A>
struct FieldCodec<std::vector<X, A>> {
    using Vector = std::vector<X, A>;
    // The flag passes up through nesting: a vector of vectors of Ref<Node> is remapped, a vector
    // of vectors of float is not.
    static constexpr bool kRemaps = FieldCodec<X>::kRemaps;
    static bool Read(const nlohmann::json& value, Vector& out, ReadContext& context) {
        if (!value.is_array()) {
            return context.Expect("an array", value);
        }
        Vector read;
        read.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            ReadContext::Scope scope(context, i);
            // Each element starts from X{}, not from whatever `out` held at that index, so a
            // record element that leaves out a field gets the default of X. Reading into a local
            // and then moving it in also works for vector<bool>, whose elements cannot be bound to
            // a bool&. `out` is replaced only after the last element succeeds.
            X element{};
            if (!ReadValue(value[i], element, context)) {
                return false;
            }
            read.push_back(std::move(element));
        }
        out = std::move(read);
        return true;
    }
    static nlohmann::json Write(const Vector& value, WriteContext& context) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& element : value) {
            // The cast fixes the type that WriteValue deduces to X, even where the container hands
            // out something other than a plain X&, as vector<bool> may.
            out.push_back(WriteValue(static_cast<const X&>(element), context));
        }
        return out;
    }
    static void Copy(const Vector& source, Vector& target, const RemapTable& remap) {
        // Resizing first gives each source index a target element to copy into. Surplus target
        // elements are dropped, and the ones that remain are overwritten by the loop.
        target.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            CopyValue(source[i], target[i], remap);
        }
    }
};

// Map keys are JSON member names: strings as they are, integers in decimal, enumerations by name or
// by their decimal value.
template <class K>
struct MapKey;

template <>
struct MapKey<std::string> {
    static constexpr const char* kExpected = "a key";
    static bool Parse(const std::string& key, std::string& out) {
        out = key;
        return true;
    }
    static std::string Format(const std::string& key) { return key; }
};

template <class K>
requires(std::is_integral_v<K> && !std::is_same_v<K, bool>) struct MapKey<K> {
    static constexpr const char* kExpected = "an integer key";
    static bool Parse(const std::string& key, K& out) {
        std::int64_t read = 0;
        // Parsing goes through 64 bits and then narrows. For a uint8_t key, "300" parses as a
        // number but fails the range test, so it is not turned into key 44.
        if (!ParseIntegerKey(key, read) || !std::in_range<K>(read)) {
            return false;
        }
        out = static_cast<K>(read);
        return true;
    }
    static std::string Format(K key) { return std::to_string(key); }
};

template <class K>
requires std::is_enum_v<K>
struct MapKey<K> {
    static constexpr const char* kExpected = "an enumeration name or value as key";
    static bool Parse(const std::string& key, K& out) {
        // A name wins over a number. Only when no name matches is the key parsed as the underlying
        // integer, which also applies that type's range check.
        if (auto named = EnumInfo<K>::Get().FromName(key)) {
            out = *named;
            return true;
        }
        std::underlying_type_t<K> raw{};
        if (!MapKey<std::underlying_type_t<K>>::Parse(key, raw)) {
            return false;
        }
        out = K(raw);
        // With names present, a number is accepted only if it belongs to one of them, the same
        // rule the enumeration codec applies to values. `out` is already set when this gives
        // false, so callers must go by the result.
        return !EnumInfo<K>::Get().HasNames() || EnumInfo<K>::Get().Has(out);
    }
    static std::string Format(K key) {
        const std::string* name = EnumInfo<K>::Get().NameOf(key);
        return name ? *name : std::to_string(static_cast<std::underlying_type_t<K>>(key));
    }
};

template <class K, class X, class C, class A>
struct FieldCodec<std::map<K, X, C, A>> {
    using Map = std::map<K, X, C, A>;
    // Only the mapped type counts, as MapKey covers just strings, integers and enumerations, and
    // none of these can hold a reference.
    static constexpr bool kRemaps = FieldCodec<X>::kRemaps;
    static bool Read(const nlohmann::json& value, Map& out, ReadContext& context) {
        if (!value.is_object()) {
            return context.Expect("an object", value);
        }
        Map read;
        for (const auto& [name, member] : value.items()) {
            // The scope opens before the key is parsed, so a bad key is reported under its own
            // name, just like a bad value.
            ReadContext::Scope scope(context, name);
            K key{};
            if (!MapKey<K>::Parse(name, key)) {
                return context.Fail(std::string("expected ") + MapKey<K>::kExpected + ", got \"" + name +
                                    "\"");
            }
            // Indexing creates a value-initialised element and reads straight into it. Two member
            // names can mean one key, such as an enumerator's name and its number; the second is
            // then read into the element the first one filled. A failure discards the whole local
            // map and leaves `out` as it was.
            if (!ReadValue(member, read[key], context)) {
                return false;
            }
        }
        out = std::move(read);
        return true;
    }
    static nlohmann::json Write(const Map& value, WriteContext& context) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, element] : value) {
            // JSON members are sorted as text, so the integer keys 2 and 10 are stored with "10"
            // first. Nothing is lost, because reading inserts into a Map, which restores the order
            // of its own comparison.
            out[MapKey<K>::Format(key)] = WriteValue(element, context);
        }
        return out;
    }
    static void Copy(const Map& source, Map& target, const RemapTable& remap) {
        // Clearing first drops keys the source lacks. It also means that source and target must be
        // different maps, or the entries would be gone before the loop.
        target.clear();
        for (const auto& [key, element] : source) {
            CopyValue(element, target[key], remap);
        }
    }
};

// ---- Records ------------------------------------------------------------------------

// A plain struct with its own `static void Describe(engine::TypeInfo<R>&)`, read as a JSON object.
template <class R>
requires DescribedRecord<R>
struct FieldCodec<R> {
    static constexpr bool kRemaps = true;  // whether it really holds references is known at run time
    static bool Read(const nlohmann::json& value, R& out, ReadContext& context) {
        // Reads into `out` directly and not into a fresh R, so that fields absent from the JSON
        // keep their present value. Members stored before a later one fails therefore stay stored.
        return TypeInfoOf<R>().ReadObject(&out, value, context, ReadableName(typeid(R)));
    }
    static nlohmann::json Write(const R& value, WriteContext& context) {
        nlohmann::json out = nlohmann::json::object();
        TypeInfoOf<R>().WriteObject(&value, out, context);
        return out;
    }
    static void Copy(const R& source, R& target, const RemapTable& remap) {
        // The assignment carries over every member, including those that Describe does not
        // mention. The described fields are then copied again only if the table holds references,
        // which replaces the pointers just assigned with remapped ones. Swapping the two steps
        // would undo the remapping.
        target = source;
        if (TypeInfoOf<R>().Remaps()) {
            TypeInfoOf<R>().CopyObject(&source, &target, remap);
        }
    }
};

// ---- References inside the file -------------------------------------------------------

// A node, a component or an interface a component implements, named by the local id of its node:
// {"ref": "id"} or {"ref": "id", "component": "Type"}; null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr bool kRemaps = true;
    static bool Read(const nlohmann::json& value, Ref<T>& out, ReadContext& context) {
        if (value.is_null()) {
            out = nullptr;
            return true;
        }
        std::string componentType;
        const ReferenceTarget* target =
            ReadReferenceTarget(value, !std::is_same_v<T, Node>, componentType, context);
        if (!target) {
            return false;
        }
        if constexpr (std::is_same_v<T, Node>) {
            out = target->node;
        } else {
            // The helper is not a template and cannot name T, so Accepts is passed as a function
            // pointer to tell it whether a component can be used as T. This is also how an
            // interface that is no Component itself can be asked for.
            Component* found = FindReferencedComponent(*target, componentType, &Accepts);
            if (!found) {
                return context.FailUnknownValue(
                    "expected node \"" + value.at("ref").get<std::string>() + "\" to hold " +
                    (componentType.empty() ? "a component" : "a " + componentType) + " usable as " +
                    ReadableName(typeid(T)));
            }
            out = dynamic_cast<T*>(found);
        }
        return true;
    }
    static nlohmann::json Write(const Ref<T>& value, WriteContext& context) {
        T* target = value.Get();
        return WriteReference(target ? ObjectOf(target) : nullptr, context);
    }
    static void Copy(const Ref<T>& source, Ref<T>& target, const RemapTable& remap) {
        T* original = source.Get();
        // The table is searched by Object, so a reference to an interface is first converted to
        // its object. If the target was not part of the copied tree, Find gives null and the
        // source reference is kept, which leaves outward references pointing where they did. A
        // null reference takes the same path and stays null.
        Object* mapped = original ? remap.Find(ObjectOf(original)) : nullptr;
        target = mapped ? Ref<T>(dynamic_cast<T*>(mapped)) : source;
    }

private:
    static bool Accepts(Component* component) { return dynamic_cast<T*>(component) != nullptr; }
    static const Object* ObjectOf(T* target) {
        // A type derived from Object converts at compile time. An interface needs the run-time
        // cast across to the object that implements it, whose address may differ from that of the
        // interface.
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            return dynamic_cast<const Object*>(target);
        }
    }
};

}  // namespace engine
