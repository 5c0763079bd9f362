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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void LocalClock::Pin(const LocalDateTime& moment) {
    Pinned() = moment;
}

void LocalClock::Unpin() {
    Pinned().reset();
}

}  // namespace engine
