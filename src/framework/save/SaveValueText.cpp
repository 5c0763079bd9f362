/*
 * Wraps the JSON library's dumping and parsing for the SaveValueText templates.
 */
#include "framework/save/SaveValueText.h"

#include "engine/content/FieldCodec.h"

namespace Ostravine::Lite::Utils {

std::string SaveValueText::Dump(const nlohmann::json& value) {
    // The library's default error handler would throw on bad UTF-8, and the save would fail with
    // it.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SaveValueText::NullValueMessage(const std::type_info& type) {
    return "Trying to get value of type " + engine::ReadableName(type) +
           " from save system. The saved value and default value was null";
}

bool SaveValueText::Parse(const std::string& text, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& parseError) {
        // Turning the exception into a false return lets Read fall back to the caller's default.
        error = parseError.what();
        return false;
    }
}

}  // namespace Ostravine::Lite::Utils
