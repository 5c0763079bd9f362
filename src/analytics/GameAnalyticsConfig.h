#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace Ostravine::Analytics {

// What the GameAnalytics client needs to know, filled from the analytics settings. Out-of-range numbers
// are clamped by the client; the keys are never written to the log.
struct GameAnalyticsConfig {
    std::string endpoint;   ///< Collector base URL, "https://..." or "http://" to loopback only. Empty:
                            ///< events are queued on disk and nothing is sent.
    std::string gameKey;    ///< Names the game in every request path. [Limit: letters and digits]
    std::string secretKey;  ///< Signs every body sent.
    std::string build;      ///< The "build" annotation; left out when empty.
    std::filesystem::path dataDirectory;    ///< Holds the queue and session files; empty: the data directory.
    int maxEventsPerPost = 500;             ///< Events in one POST at most. [Limit: >= 1]
    std::size_t maxBytesPerPost = 1000000;  ///< A POST's JSON (before gzip) stays below this. [Limit: > 0]
    float sendIntervalSeconds = 8.f;        ///< Real seconds between two sends. [Limit: > 0]
    int maxQueuedEvents = 10000;            ///< Queued events kept; over it the oldest go. [Limit: >= 1]
    float connectTimeoutSeconds = 10.f;     ///< A connection not made by then is no answer. [Limit: > 0]
    float requestTimeoutSeconds = 30.f;     ///< A request not answered by then is no answer. [Limit: > 0]
};

}  // namespace Ostravine::Analytics
