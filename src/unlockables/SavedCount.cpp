/*
 * Reads one saved integer and makes sure it is usable. A missing key gives the fallback without a
 * warning or a write, while an unusable value is replaced, logged and written back.
 */
#include "unlockables/SavedCount.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/save/ISaveSystem.h"

namespace {

// Any integer JSON holds, however large: a count of two billion is clamped, not thrown away.
std::optional<std::int64_t> WholeNumber(const std::string& text) {
    // With exceptions turned off, malformed text gives a value that is not an integer. So does
    // 5.0, which parses as a float.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_number_integer()) {
        // Capped before the cast, which could otherwise turn a huge count negative and clamp it to
        // min instead of max.
        return parsed.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                 parsed.get<std::uint64_t>(), INT64_MAX))
                                           : parsed.get<std::int64_t>();
    }
    return std::nullopt;
}

}  // namespace

int SavedCount::Read(Ostravine::Lite::Utils::ISaveSystem& store, const std::string& owner) const {
    const std::string* text = store.GetValueText(key);
    if (!text) {
        return fallback;
    }
    const std::optional<std::int64_t> saved = WholeNumber(*text);
    int value = fallback;
    std::string problem;
    if (!saved) {
        problem = "is not a whole number; " + std::to_string(fallback) + " is used";
    } else {
        const auto clamped = static_cast<int>(std::clamp<std::int64_t>(*saved, min, max));
        if (clamped == *saved) {
            return clamped;
        }
        // For a range of 0 to 20, a saved 25 becomes 20 with clamp set, otherwise the fallback.
        value = clamp ? clamped : fallback;
        problem = "lies outside " + std::to_string(min) + " .. " + std::to_string(max) + "; " +
                  std::to_string(value) + " is used";
    }
    engine::LogWarning(owner + ": saved \"" + key + "\" = " + *text + " " + problem);
    store.SetValue(key, value, saveMode);
    return value;
}
