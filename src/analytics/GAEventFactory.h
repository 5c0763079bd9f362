#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analytics/GAProgression.h"

namespace Ostravine::Analytics {

// The session an event belongs to: the annotations every event carries.
struct GASession {
    std::string userId;
    std::string sessionId;              ///< A lowercase UUID, new for every session.
    std::int64_t sessionNum;            ///< 1 for the first session on this device.
    std::string build;                  ///< Left out of the events when empty.
    std::int64_t serverTimeOffset = 0;  ///< Seconds the collector's clock is ahead of ours.
};

// An event line for the queue, or why there is none.
struct GAEventLine {
    std::string json;     ///< One JSON object, empty when refused.
    std::string refusal;  ///< Why the event cannot be sent (it names the id, never a key).
};

// Builds the collector's event objects: every event carries the session's annotations, and an id the
// collector would refuse is refused here already, so that one bad event never costs a whole batch.
class GAEventFactory {
public:
    static constexpr const char* kSdkVersion = "rest api v2";
    static constexpr int kMaxIdPartLength = 64;
    static constexpr int kMaxDesignParts = 5;
    static constexpr int kMaxProgressionParts = 3;

    explicit GAEventFactory(GASession session) : _session(std::move(session)) {}

    void SetServerTimeOffset(std::int64_t seconds) { _session.serverTimeOffset = seconds; }
    const GASession& Session() const { return _session; }

    // ---- Events ----------------------------------------------------------------------
    GAEventLine User() const;                                  // opens the session
    GAEventLine SessionEnd(std::int64_t lengthSeconds) const;  // closes it after that many seconds
    // "Start:<progress>" carries no score; "Complete:<progress>" carries `attemptNum`.
    GAEventLine Progression(GAProgression status, std::string_view progress,
                            std::optional<std::int32_t> score, int attemptNum) const;
    GAEventLine Design(std::string_view eventId, std::optional<float> value) const;

    // ---- Rules -----------------------------------------------------------------------
    // Empty when `id` is 1 to `maxParts` parts joined by ':', each 1-64 letters, digits, spaces or
    // -_.()!?; else what is wrong with it.
    static std::string IdProblem(std::string_view id, int maxParts);
    static std::string Platform();   // the collector's platform name of this machine
    static std::string OsVersion();  // platform and release, "linux 6.1.0"
    static std::int64_t NowSeconds();

private:
    nlohmann::json Annotated(const char* category) const;

    GASession _session;
};

}  // namespace Ostravine::Analytics
