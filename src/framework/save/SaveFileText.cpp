/*
 * Converts between the text of a save file and a map of string members, and builds the timestamp
 * and version texts. The file is one flat JSON object whose members must be strings, so a nested
 * object or a bare number is refused when parsing. Nothing here touches the disk.
 */
#include "framework/save/SaveFileText.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "framework/save/SaveValueText.h"

namespace Ostravine::Lite::Utils {

SaveFileText::Members SaveFileText::Parse(const std::string& text) {
    // An empty file means no members yet; the JSON parser would throw on it.
    if (text.empty()) {
        return {};
    }
    // Broken syntax leaves as the parser's own exception, while a wrong shape raises
    // std::invalid_argument below.
    const nlohmann::json document = nlohmann::json::parse(text);
    if (!document.is_object()) {
        throw std::invalid_argument("expected a JSON object, got " + std::string(document.type_name()));
    }
    Members members;
    for (const auto& [key, member] : document.items()) {
        if (!member.is_string()) {
            throw std::invalid_argument("member \"" + key + "\" is not a string but a " +
                                        std::string(member.type_name()));
        }
        members.emplace(key, member.get<std::string>());
    }
    return members;
}

std::string SaveFileText::Serialize(const Members& members) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, text] : members) {
        document[key] = text;
    }
    return SaveValueText::Dump(document);
}

std::string SaveFileText::Timestamp(const engine::LocalDateTime& moment) {
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", moment.month, moment.day, moment.year,
                  moment.hour, moment.minute, moment.second);
    return text;
}

std::optional<std::string> SaveFileText::NextVersion(const std::string* stored) {
    if (!stored) {
        return "0";
    }
    long long version = 0;
    const char* end = stored->data() + stored->size();
    const auto [stop, error] = std::from_chars(stored->data(), end, version);
    // The whole text has to be a number: "41" gives "42", while "41x" stops early and gives none.
    // The largest long long is refused because adding 1 would overflow.
    if (error != std::errc() || stop != end || version == std::numeric_limits<long long>::max()) {
        return std::nullopt;
    }
    return std::to_string(version + 1);
}

}  // namespace Ostravine::Lite::Utils
