/*
 * Puts `kPrefix` before each message and passes the joined text to the engine's log at the
 * matching level, with no filtering of its own.
 */
#include "analytics/GALog.h"

#include <string>

#include "engine/core/Log.h"

namespace Ostravine::Analytics {

void GALog::Info(std::string_view message) {
    engine::Log(std::string(kPrefix) + std::string(message));
}

void GALog::Warning(std::string_view message) {
    engine::LogWarning(std::string(kPrefix) + std::string(message));
}

void GALog::Error(std::string_view message) {
    engine::LogError(std::string(kPrefix) + std::string(message));
}

}  // namespace Ostravine::Analytics
