#include "engine/core/LocalClock.h"

#include <ctime>

namespace engine {

namespace {
std::optional<LocalDateTime>& Pinned() {
    static std::optional<LocalDateTime> pinned;
    return pinned;
}
}  // namespace

LocalDateTime LocalClock::Now() {
    if (Pinned()) {
        return *Pinned();
    }
    // The zone conversion costs far more than reading the clock, and saves ask many times a second.
    static std::time_t convertedAt = -1;
    static LocalDateTime converted;
    const std::time_t now = std::time(nullptr);
    if (now != convertedAt) {
        std::tm local{};
        localtime_r(&now, &local);
        converted = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
        convertedAt = now;
    }
    return converted;
}

void LocalClock::Pin(const LocalDateTime& moment) {
    Pinned() = moment;
}

void LocalClock::Unpin() {
    Pinned().reset();
}

}  // namespace engine
