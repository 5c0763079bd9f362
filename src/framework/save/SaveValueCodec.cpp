#include "framework/save/SaveValueCodec.h"

#include <cmath>

#include "engine/content/ReadContext.h"

namespace Ostravine::Lite::Utils {
namespace {

// Half a unit in the last place above the largest float: below it a number still rounds to a finite float.
constexpr double kFloatRoundingLimit = 0x1.ffffffp127;

std::string InRange(std::int64_t min, std::uint64_t max) {
    return "an integer in [" + std::to_string(min) + ", " + std::to_string(max) + "]";
}

bool ReadNonFinite(const std::string& text, double& out) {
    if (text == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
    } else if (text == "Infinity" || text == "-Infinity") {
        out = text[0] == '-' ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool Refuse(std::string& error, std::string_view expected, const nlohmann::json& got) {
    error = "expected " + std::string(expected) + ", got " + engine::DescribeJson(got);
    return false;
}

bool ReadSaveSigned(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out,
                    std::string& error) {
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                          : value.is_number_integer() && value.get<std::int64_t>() >= min &&
                                value.get<std::int64_t>() <= max;
    if (!fits) {
        return Refuse(error, InRange(min, static_cast<std::uint64_t>(max)), value);
    }
    out = value.get<std::int64_t>();
    return true;
}

bool ReadSaveUnsigned(const nlohmann::json& value, std::uint64_t max, std::uint64_t& out,
                      std::string& error) {
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= max
                          : value.is_number_integer() && value.get<std::int64_t>() == 0;
    if (!fits) {
        return Refuse(error, InRange(0, max), value);
    }
    out = value.get<std::uint64_t>();
    return true;
}

nlohmann::json WriteSaveFloat(double value, bool singlePrecision) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    return singlePrecision ? engine::WriteFloat(static_cast<float>(value)) : nlohmann::json(value);
}

bool ReadSaveFloat(const nlohmann::json& value, bool singlePrecision, double& out, std::string& error) {
    if (value.is_string() && ReadNonFinite(value.get_ref<const std::string&>(), out)) {
        return true;
    }
    if (!value.is_number()) {
        return Refuse(error, "a number, \"NaN\", \"Infinity\" or \"-Infinity\"", value);
    }
    out = value.get<double>();
    if (singlePrecision && std::fabs(out) >= kFloatRoundingLimit) {
        return Refuse(error, "a number within the range of float", value);
    }
    if (singlePrecision && std::fabs(out) > std::numeric_limits<float>::max()) {
        out = std::copysign(static_cast<double>(std::numeric_limits<float>::max()), out);
    }
    return true;
}

bool TypeNameFits(const nlohmann::json& object, const std::type_info& requested, std::string& error) {
    const auto named = object.find("$type");
    if (named == object.end()) {
        return true;
    }
    const engine::AssetTypeInfo* type =
        named->is_string() ? engine::FindAssetType(named->get_ref<const std::string&>()) : nullptr;
    if (type && type->Type() == requested) {
        return true;
    }
    error = "\"$type\" " + named->dump() + " is not a registered record type that fits " +
            engine::ReadableName(requested);
    return false;
}

bool RefuseTypeName(const nlohmann::json& object, std::string& error) {
    if (!object.contains("$type")) {
        return true;
    }
    error = "\"$type\" " + object.at("$type").dump() + " names a record type where a map is stored";
    return false;
}

bool ReadRecordFields(const engine::FieldTable& fields, void* object, const nlohmann::json& value,
                      const std::type_info& type, std::string& error) {
    engine::ReadContext context("stored value");
    if (fields.ReadObject(object, value, context, engine::ReadableName(type), {"$type"})) {
        return true;
    }
    error = context.Error().ToString();
    return false;
}

nlohmann::json WriteRecordFields(const engine::FieldTable& fields, const void* object) {
    nlohmann::json out = nlohmann::json::object();
    engine::WriteContext context;
    fields.WriteObject(object, out, context);
    return out;
}

}  // namespace Ostravine::Lite::Utils
