/*
 * Maps key codes to names and back through one table indexed by the enum's value, so both
 * directions agree as long as the table follows the enum's order.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {

// A key inserted into the enum needs its name at the same position here, or the names after it
// shift. Input scripts are written and read with these names.
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kKeyNames = {
    "None",   "A",         "B",         "C",          "D",       "E",         "F",      "G",
    "H",      "I",         "J",         "K",          "L",       "M",         "N",      "O",
    "P",      "Q",         "R",         "S",          "T",       "U",         "V",      "W",
    "X",      "Y",         "Z",         "Alpha0",     "Alpha1",  "Alpha2",    "Alpha3", "Alpha4",
    "Alpha5", "Alpha6",    "Alpha7",    "Alpha8",     "Alpha9",  "Space",     "Return", "Escape",
    "Tab",    "Backspace", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "F1",
};

}  // namespace

bool IsKey(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}

std::string_view KeyName(KeyCode key) {
    return IsKey(key) ? kKeyNames[static_cast<std::size_t>(key)] : kKeyNames[0];
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    // Starting past index 0 keeps "None" from being found. The match is exact, so "space" finds
    // nothing.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

}  // namespace engine
