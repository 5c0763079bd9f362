/*
 * Builds each analytics event as one line of JSON. An event starts from Annotated, which fills in
 * the session and device fields, and the public methods add what their category needs. Ids and
 * values are checked before that, and a refusal comes back as text beside an empty json instead of
 * as an exception, so callers look at the result before queueing it.
 */
#include "analytics/GAEventFactory.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/platform/Device.h"

namespace Ostravine::Analytics {

namespace {

// Indexed by the numeric value of GAProgression, so the order here must follow that enum.
constexpr const char* kStatusNames[] = {"Undefined", "Start", "Complete", "Fail"};

bool IsIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" -_.()!?").find(c) != std::string_view::npos;
}

std::string PartProblem(std::string_view part) {
    if (part.empty()) {
        return "has an empty part";
    }
    // The size counts bytes: 64 pass, 65 do not. The message spells the number out, so it has to
    // change together with kMaxIdPartLength.
    if (part.size() > static_cast<std::size_t>(GAEventFactory::kMaxIdPartLength)) {
        return "has a part longer than 64 characters";
    }
    for (const char c : part) {
        if (!IsIdCharacter(c)) {
            return "has a character other than letters, digits, spaces or -_.()!?";
        }
    }
    return {};
}

GAEventLine Refused(std::string_view what, std::string_view id, const std::string& problem) {
    // The id is the game's own text; it is cut short so that a runaway one does not flood the log.
    return {{}, std::string(what) + " \"" + std::string(id.substr(0, 200)) + "\" " + problem};
}

}  // namespace

// Walks the id from colon to colon and reports the first problem met. "a:b" checks "a", then "b",
// where find gives npos and substr runs to the end. "a:" leaves start at the id's size, which
// substr still accepts, and is refused for its empty last part.
std::string GAEventFactory::IdProblem(std::string_view id, int maxParts) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = id.find(':', start);
        if (++parts > maxParts) {
            return "has more than " + std::to_string(maxParts) + " parts";
        }
        if (std::string problem = PartProblem(id.substr(start, end - start)); !problem.empty()) {
            return problem;
        }
        if (end == std::string_view::npos) {
            return {};
        }
        start = end + 1;
    }
}

std::string GAEventFactory::Platform() {
    return std::string(engine::Device::Platform());
}

std::string GAEventFactory::OsVersion() {
    return Platform() + " " + engine::Device::OperatingSystemVersion();
}

std::int64_t GAEventFactory::NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

nlohmann::json GAEventFactory::Annotated(const char* category) const {
    nlohmann::json event = {
        {"category", category},
        {"v", 2},
        {"user_id", _session.userId},
        {"client_ts", NowSeconds() + _session.serverTimeOffset},
        {"sdk_version", kSdkVersion},
        {"os_version", OsVersion()},
        {"manufacturer", engine::Device::Manufacturer()},
        {"device", engine::Device::Model()},
        {"platform", Platform()},
        {"session_id", _session.sessionId},
        {"session_num", _session.sessionNum},
    };
    if (!_session.build.empty()) {
        event["build"] = _session.build;
    }
    return event;
}

GAEventLine GAEventFactory::User() const {
    return {Annotated("user").dump(), {}};
}

GAEventLine GAEventFactory::SessionEnd(std::int64_t lengthSeconds) const {
    nlohmann::json event = Annotated("session_end");
    // A negative length, as from a clock set back during the session, is sent as 0.
    event["length"] = std::max<std::int64_t>(0, lengthSeconds);
    return {event.dump(), {}};
}

GAEventLine GAEventFactory::Progression(GAProgression status, std::string_view progress,
                                        std::optional<std::int32_t> score, int attemptNum) const {
    // This also keeps the index into kStatusNames below within the table.
    if (status != GAProgression::Start && status != GAProgression::Complete &&
        status != GAProgression::Fail) {
        return Refused("progression", progress, "has no status (Start, Complete or Fail)");
    }
    // The limit counts the game's own parts, before the status is put in front:
    // "world:stage:level" passes with 3 and is sent as "Start:world:stage:level".
    if (std::string problem = IdProblem(progress, kMaxProgressionParts); !problem.empty()) {
        return Refused("progression", progress, problem);
    }
    nlohmann::json event = Annotated("progression");
    event["event_id"] = std::string(kStatusNames[static_cast<int>(status)]) + ":" + std::string(progress);
    if (status == GAProgression::Complete) {
        event["attempt_num"] = attemptNum;
    }
    // A score given with Start is left out without a refusal.
    if (score && status != GAProgression::Start) {
        event["score"] = *score;
    }
    return {event.dump(), {}};
}

GAEventLine GAEventFactory::Design(std::string_view eventId, std::optional<float> value) const {
    if (std::string problem = IdProblem(eventId, kMaxDesignParts); !problem.empty()) {
        return Refused("design event", eventId, problem);
    }
    // JSON has no NaN or infinity; the library would write null in their place.
    if (value && !std::isfinite(*value)) {
        return Refused("design event", eventId, "has a value that is not a finite number");
    }
    nlohmann::json event = Annotated("design");
    event["event_id"] = std::string(eventId);
    if (value) {
        event["value"] = *value;
    }
    return {event.dump(), {}};
}

}  // namespace Ostravine::Analytics
