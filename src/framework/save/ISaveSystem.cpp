/*
 * Holds the input checks that stores share: a key must not be empty, and raw text must parse as
 * JSON before it goes on to SetValueJson as a value.
 */
#include "framework/save/ISaveSystem.h"

namespace Ostravine::Lite::Utils {

void ISaveSystem::RequireKey(const std::string& key) {
    if (key.empty()) {
        throw std::invalid_argument("Key must have a value");
    }
}

void ISaveSystem::SetValueText(const std::string& key, const std::string& jsonText, SaveMode saveMode,
                               SavedToFileCallback savedToFileCallback) {
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& error) {
        throw std::invalid_argument("the value of \"" + key + "\" is not JSON at character " +
                                    std::to_string(error.byte));
    } catch (const nlohmann::json::out_of_range&) {
        // A number such as 1e999 is well-formed JSON but overflows a double, which the parser
        // reports apart from syntax errors.
        throw std::invalid_argument("the value of \"" + key + "\" holds a number too large to keep");
    }
    SetValueJson(key, value, saveMode, std::move(savedToFileCallback));
}

}  // namespace Ostravine::Lite::Utils
