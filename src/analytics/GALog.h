#pragma once

#include <string_view>

namespace Ostravine::Analytics {

// The GameAnalytics client's lines in the engine's log, each with the client's prefix. Callers never
// hand in a key: texts that come from outside (a server's answer, a transfer error) go through
// `GARestClient`'s scrubbing first.
class GALog {
public:
    static constexpr std::string_view kPrefix = "OSTRAVINE ANALYTICS | [GameAnalyticsWrapper]: ";

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
};

}  // namespace Ostravine::Analytics
