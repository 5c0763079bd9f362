/*
 * Converts single values between JSON and C++: numbers, colours, rotations, map keys and
 * references to nodes or components. Readers return false or null after reporting the reason to
 * the context, whose Scope objects mark which member or element is being read, while the two Parse
 * functions only return false. References are read in two steps: ReadReferenceTarget finds the
 * node's entry by id, then FindReferencedComponent picks a component from it. WriteReference does
 * the reverse and falls back to null when the target cannot be named.
 */
#include "engine/content/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/content/ComponentTypeInfo.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/di/Container.h"

namespace engine {

namespace {

// Beyond 2^53 a double no longer holds every integer, so a number written with a fraction part is taken
// as an integer only below that.
constexpr double kExactIntegerLimit = 9007199254740992.0;

// The upper bound is unsigned so that the full 64-bit unsigned range can be shown as well.
std::string Range(std::int64_t min, std::uint64_t max) {
    return "an integer in [" + std::to_string(min) + ", " + std::to_string(max) + "]";
}

// An integer written as 3.0 is still an integer; 1.5 is not.
bool IntegralDouble(const nlohmann::json& value, double& out) {
    out = value.get<double>();
    // NaN fails the first test, since it is not equal to itself, and infinity fails the second, so
    // neither reaches a cast to an integer.
    return std::trunc(out) == out && std::fabs(out) < kExactIntegerLimit;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The caller checks the array's size first, because `out` must have room for every element.
// Elements before a bad one have already been stored when this returns false.
bool ReadFloats(const nlohmann::json& array, float* out, ReadContext& context) {
    for (std::size_t i = 0; i < array.size(); ++i) {
        ReadContext::Scope scope(context, i);
        if (!ReadValue(array[i], out[i], context)) {
            return false;
        }
    }
    return true;
}

bool ReadEuler(const nlohmann::json& value, glm::quat& out, ReadContext& context) {
    ReadContext::Scope scope(context, "euler");
    glm::vec3 degrees{0.f};
    if (!ReadValue(value.at("euler"), degrees, context)) {
        return false;
    }
    out = FromEulerDegrees(degrees);
    return true;
}

bool ReadQuaternion(const nlohmann::json& value, glm::quat& out, ReadContext& context) {
    float xyzw[4] = {0.f, 0.f, 0.f, 1.f};
    if (!ReadFloats(value, xyzw, context)) {
        return false;
    }
    // Content lists x, y, z, w, but this glm constructor takes w first.
    const glm::quat read(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
    const float length = glm::length(read);
    // Dividing by a length this close to zero would give no usable rotation. Other lengths are
    // accepted: [0, 0, 0, 2] has length 2 and becomes [0, 0, 0, 1].
    if (length < 1e-6f) {
        return context.Fail("expected a rotation, got a zero quaternion");
    }
    // Unit quaternions are kept bit for bit so that a save and load changes nothing.
    out = std::fabs(length - 1.f) < 1e-4f ? read : read / length;
    return true;
}

}  // namespace

// "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left at 1 because there is
// no fourth pair. `out` is assigned only after every digit has been checked, so a failure leaves
// it unchanged.
bool ParseHexColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    float channels[4] = {1.f, 1.f, 1.f, 1.f};
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        channels[channel] = static_cast<float>(high * 16 + low) / 255.f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::string ReadableName(const std::type_info& type) {
    return di::ReadableTypeName(type);
}

// `max` must not be negative, as it is cast to unsigned for the message and the first comparison.
// `out` may already hold the out-of-range number when this returns false, so use it only on
// success.
bool ReadSignedInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out,
                       ReadContext& context) {
    const std::string range = Range(min, static_cast<std::uint64_t>(max));
    // This case comes first because is_number_integer is also true for unsigned values. Comparing
    // as unsigned catches numbers above the signed 64-bit range, which would turn negative if read
    // as signed.
    if (value.is_number_unsigned()) {
        const auto read = value.get<std::uint64_t>();
        if (read > static_cast<std::uint64_t>(max)) {
            return context.Fail("expected " + range + ", got " + value.dump());
        }
        out = static_cast<std::int64_t>(read);
        return true;
    }
    if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
        return out >= min && out <= max ? true : context.Fail("expected " + range + ", got " + value.dump());
    }
    double read = 0.0;
    if (value.is_number_float() && IntegralDouble(value, read)) {
        out = static_cast<std::int64_t>(read);
        return out >= min && out <= max ? true : context.Fail("expected " + range + ", got " + value.dump());
    }
    // A number such as 1.5 is shown by its value, while anything that is not a number goes to
    // Expect.
    return value.is_number() ? context.Fail("expected an integer, got " + value.dump())
                             : context.Expect("an integer", value);
}

bool ReadUnsignedInteger(const nlohmann::json& value, std::uint64_t max, std::uint64_t& out,
                         ReadContext& context) {
    const std::string range = Range(0, max);
    double read = 0.0;
    if (value.is_number_unsigned()) {
        out = value.get<std::uint64_t>();
    } else if (value.is_number_integer()) {
        // A JSON integer built in code from a signed type is stored as signed even when positive,
        // so only the sign is checked before the cast.
        const auto read = value.get<std::int64_t>();
        if (read < 0) {
            return context.Fail("expected " + range + ", got " + value.dump());
        }
        out = static_cast<std::uint64_t>(read);
    } else if (value.is_number_float() && IntegralDouble(value, read)) {
        if (read < 0.0) {
            return context.Fail("expected " + range + ", got " + value.dump());
        }
        out = static_cast<std::uint64_t>(read);
    } else {
        return value.is_number() ? context.Fail("expected an integer, got " + value.dump())
                                 : context.Expect("an integer", value);
    }
    return out <= max ? true : context.Fail("expected " + range + ", got " + value.dump());
}

bool ReadNumber(const nlohmann::json& value, double limit, double& out, ReadContext& context) {
    if (!value.is_number()) {
        return context.Expect("a number", value);
    }
    out = value.get<double>();
    // The limit itself is accepted, as is its negative.
    if (std::fabs(out) > limit) {
        return context.Fail("expected a number of magnitude at most " + std::to_string(limit) + ", got " +
                            value.dump());
    }
    return true;
}

// Widening 0.1f directly would be written as 0.10000000149011612. Going through the shortest text
// that identifies the float gives the double 0.1 instead, which content shows as 0.1.
nlohmann::json WriteFloat(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double shortest = value;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

bool ReadColor(const nlohmann::json& value, Color& out, ReadContext& context) {
    constexpr const char* kExpected = "a colour as [r, g, b, a] or \"#RRGGBB(AA)\"";
    if (value.is_string()) {
        return ParseHexColor(value.get_ref<const std::string&>(), out)
                   ? true
                   : context.Fail(std::string("expected ") + kExpected + ", got \"" +
                                  value.get<std::string>() + "\"");
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
        return context.Expect(kExpected, value);
    }
    // Alpha starts at 1, so an array of three numbers gives an opaque colour.
    float rgba[4] = {1.f, 1.f, 1.f, 1.f};
    if (!ReadFloats(value, rgba, context)) {
        return false;
    }
    out = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

bool ReadRotation(const nlohmann::json& value, glm::quat& out, ReadContext& context) {
    if (value.is_array() && value.size() == 4) {
        return ReadQuaternion(value, out, context);
    }
    // The size test refuses an object with anything beside "euler", and ReadEuler relies on that
    // member being there.
    if (value.is_object() && value.size() == 1 && value.contains("euler")) {
        return ReadEuler(value, out, context);
    }
    return context.Expect("a rotation as [x, y, z, w] or {\"euler\": [x, y, z]} in degrees", value);
}

// The whole key has to be used up: "12" is accepted, but "12a" stops at the letter and is refused,
// although `out` is then already 12. An empty key, a leading space or a plus sign is refused too.
bool ParseIntegerKey(std::string_view key, std::int64_t& out) {
    const char* end = key.data() + key.size();
    const auto parsed = std::from_chars(key.data(), end, out);
    return !key.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

// The result points into the context's map and is not owned by the caller. `componentType` is left
// as it was when the reference names none, and it can be set even when the id is then not found.
const ReferenceTarget* ReadReferenceTarget(const nlohmann::json& value, bool toComponent,
                                           std::string& componentType, ReadContext& context) {
    if (!value.is_object() || !value.contains("ref") || !value.at("ref").is_string()) {
        context.Expect(
            toComponent ? R"(a reference {"ref": "<node id>"} or {"ref": "<node id>", "component": "<type>"})"
                        : R"(a reference {"ref": "<node id>"})",
            value);
        return nullptr;
    }
    for (const auto& [key, member] : value.items()) {
        ReadContext::Scope scope(context, key);
        if (key == "component" && (!toComponent || !member.is_string())) {
            toComponent ? context.Expect("a component type name", member)
                        : context.Fail("expected no component in a reference to a node");
            return nullptr;
        }
        // An unknown member only warns and reading goes on, unlike a misplaced or mistyped
        // "component", which fails.
        if (key != "ref" && key != "component") {
            context.Warn("a reference has only \"ref\" and \"component\"; this member is ignored");
        }
    }
    if (value.contains("component")) {
        componentType = value.at("component").get<std::string>();
    }
    const std::string& id = value.at("ref").get_ref<const std::string&>();
    ReadContext::Scope scope(context, "ref");
    // Having no map at all means this content cannot hold references, which is a different error
    // from an id missing in the map.
    if (!context.Targets()) {
        context.Fail("expected no reference here: only scenes and templates hold nodes to refer to");
        return nullptr;
    }
    auto found = context.Targets()->find(id);
    if (found == context.Targets()->end()) {
        context.FailUnknownValue("expected the id of a node in this file, got \"" + id + "\"");
        return nullptr;
    }
    return &found->second;
}

// The first match in list order wins, so with two components of the same type the later one cannot
// be reached. An empty type name matches any component, leaving the choice to `accepts`.
Component* FindReferencedComponent(const ReferenceTarget& target, std::string_view componentType,
                                   bool (*accepts)(Component*)) {
    for (const auto& [component, type] : target.components) {
        if ((componentType.empty() || type->Name() == componentType) && accepts(component)) {
            return component;
        }
    }
    return nullptr;
}

nlohmann::json WriteReference(const Object* target, WriteContext& context) {
    if (!target) {
        return nullptr;
    }
    const auto* component = dynamic_cast<const Component*>(target);
    const Node* node = component ? &component->GetNode() : dynamic_cast<const Node*>(target);
    // For display, a node is named by its path, and an empty path falls back to its id. The string
    // is kept in a local because `id` may point to it until the JSON is built.
    const std::string path = node && context.IsForDisplay() ? node->Path() : std::string();
    const std::string* id = !path.empty() ? &path : node ? context.IdOf(*node) : nullptr;
    // A target outside the written tree has no id, so the reference is lost with a warning instead
    // of failing the write. A target that was null from the start returns earlier, without a
    // warning.
    if (!id) {
        LogWarning("content: a reference to '" + (node ? node->Name() : std::string("?")) +
                   "', which is not among the objects written, is written as null");
        return nullptr;
    }
    nlohmann::json out = {{"ref", *id}};
    if (component) {
        // An unregistered component has no content name, so the reference then names only its
        // node.
        if (const ComponentTypeInfo* type = FindComponentType(*component)) {
            out["component"] = type->Name();
        }
    }
    return out;
}

}  // namespace engine
