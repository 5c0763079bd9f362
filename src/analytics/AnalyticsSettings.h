#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/TypeInfo.h"

namespace Ostravine::Analytics {

// The platforms the service keys are kept for; every other platform has none.
enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

// The settings asset "Ostravine/AnalyticsSettings": the services' keys and ids, the logging flag, and
// where and how the GameAnalytics client sends. The keys are secrets: nothing here ever logs one, and
// an error about a field names the file and the field, never what it holds.
//
// A key or an endpoint that cannot be right (a key that is no hexadecimal number of its length, an
// endpoint that is neither https nor plain http to this machine) switches GameAnalytics off for the
// run: its keys read as empty, so no provider is made for it, and everything else starts as usual.
class AnalyticsSettings {
public:
    static constexpr const char* kResourcePath = "Ostravine/AnalyticsSettings";
    static constexpr const char* kIgnore = "ignore";  // a key of this text is not set
    static constexpr std::size_t kGameKeyLength = 32;
    static constexpr std::size_t kSecretKeyLength = 40;

    // ---- Services ------------------------------------------------------------------
    const std::string& FacebookAppId() const { return _facebookAppId; }
    const std::string& FacebookClientToken() const { return _facebookClientToken; }
    bool LoggingEnabled() const { return _loggingEnabled; }
    // The Android key on Android, the iOS key on iPhone, unless it is "ignore"; empty otherwise.
    std::string GetGameKey(RuntimePlatform platform) const;
    std::string GetSecretKey(RuntimePlatform platform) const;

    // ---- The GameAnalytics client --------------------------------------------------
    // The collector's base URL: the command line's when it named one (or "none"), else the asset's.
    // Empty: events are kept on disk and nothing is sent.
    std::string GameAnalyticsEndpoint() const;
    std::int32_t MaxEventsPerPost() const { return _maxEventsPerPost; }
    std::int32_t MaxPostBytes() const { return _maxPostBytes; }
    float SendIntervalSeconds() const { return _sendIntervalSeconds; }
    std::int32_t MaxQueuedEvents() const { return _maxQueuedEvents; }
    float ConnectTimeoutSeconds() const { return _connectTimeoutSeconds; }
    float RequestTimeoutSeconds() const { return _requestTimeoutSeconds; }

    // ---- Loading -------------------------------------------------------------------
    // The asset from its resource path, loaded once per assets root. Missing, it is replaced by the
    // empty defaults (all keys "ignore", logging off) with a log line; broken, by the same defaults with
    // an error naming the file and where.
    static const AnalyticsSettings& Instance();
    static AnalyticsSettings Load();
    // The settings a document holds; `file` names it in errors.
    static AnalyticsSettings Read(const nlohmann::json& document, const std::string& file);

    // ---- The command line's endpoint -----------------------------------------------
    // `endpoint` replaces the asset's for the rest of the run: "none" for no endpoint at all; nothing
    // lets the asset decide again. Returns why an endpoint is refused, or empty when it is taken.
    static std::string OverrideEndpoint(std::optional<std::string> endpoint);
    // Why `endpoint` cannot be the collector's URL (without quoting it), or empty when it can.
    static std::string EndpointProblem(const std::string& endpoint);

    static void Describe(engine::TypeInfo<AnalyticsSettings>& t);

private:
    bool Validate(const std::string& file);
    void SwitchOffGameAnalytics();

    std::string _gameAnalyticsIosGameKey = kIgnore;
    std::string _gameAnalyticsIosSecretKey = kIgnore;
    std::string _gameAnalyticsAndroidGameKey = kIgnore;
    std::string _gameAnalyticsAndroidSecretKey = kIgnore;
    std::string _facebookAppId;
    std::string _facebookClientToken;
    bool _loggingEnabled = false;
    std::string _gameAnalyticsEndpoint;     ///< https, or http to this machine; empty: send nothing
    std::int32_t _maxEventsPerPost = 500;   ///< Events in one POST. [Limit: >= 1]
    std::int32_t _maxPostBytes = 1000000;   ///< A POST's body stays below this. [Limit: >= 1024]
    float _sendIntervalSeconds = 8.f;       ///< Seconds between sends. [Limit: > 0]
    std::int32_t _maxQueuedEvents = 10000;  ///< Events kept on disk; the oldest go first. [Limit: >= 1]
    float _connectTimeoutSeconds = 10.f;    ///< A connection not made by then is no answer. [Limit: > 0]
    float _requestTimeoutSeconds = 30.f;    ///< A request not answered by then is no answer. [Limit: > 0]

    static inline std::optional<std::string> _endpointOverride;
};

}  // namespace Ostravine::Analytics
