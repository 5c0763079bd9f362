/*
 * Loads the analytics settings from their JSON asset, checks them and serves them from one cached
 * object. Instance calls Load, which parses the file and hands the document to Read; Read fills
 * the fields and lets Validate repair them in place. A missing or malformed file gives a default
 * object, while a field that fails its check turns GameAnalytics off but keeps the Facebook fields
 * and the logging flag. The command line's endpoint lives in a static outside the cached object,
 * so it outlasts a reload.
 */
#include "analytics/AnalyticsSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"

namespace Ostravine::Analytics {
namespace {

constexpr const char* kLogPrefix = "OSTRAVINE ANALYTICS: ";

bool IsHexOfLength(const std::string& text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Empty and "ignore" mean the same: Validate lets such a key pass and the getters return it as
// empty.
bool IsUnsetKey(const std::string& key) {
    return key.empty() || key == AnalyticsSettings::kIgnore;
}

// The host and port part of a URL after its scheme, up to the path.
std::string Authority(const std::string& afterScheme) {
    return afterScheme.substr(0, afterScheme.find_first_of("/?#"));
}

// An IPv6 address has colons of its own, so a bracketed host ends at its bracket and not at the
// first colon: "[::1]:8080" gives "[::1]", "localhost:8080" gives "localhost". A bracket left open
// gives an empty host, which EndpointProblem refuses under either scheme.
std::string HostOf(const std::string& authority) {
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string ErrorAt(const std::string& file, const char* field, const std::string& problem) {
    return kLogPrefix + file + ": /fields/" + field + ": " + problem;
}

}  // namespace

// These strings must stay equal to the ones Validate puts in its errors, or a message would point
// at a field the asset does not have.
void AnalyticsSettings::Describe(engine::TypeInfo<AnalyticsSettings>& t) {
    t.Field("_gameAnalyticsIosGameKey", &AnalyticsSettings::_gameAnalyticsIosGameKey)
        .Field("_gameAnalyticsIosSecretKey", &AnalyticsSettings::_gameAnalyticsIosSecretKey)
        .Field("_gameAnalyticsAndroidGameKey", &AnalyticsSettings::_gameAnalyticsAndroidGameKey)
        .Field("_gameAnalyticsAndroidSecretKey", &AnalyticsSettings::_gameAnalyticsAndroidSecretKey)
        .Field("_facebookAppId", &AnalyticsSettings::_facebookAppId)
        .Field("_facebookClientToken", &AnalyticsSettings::_facebookClientToken)
        .Field("_loggingEnabled", &AnalyticsSettings::_loggingEnabled)
        .Field("_gameAnalyticsEndpoint", &AnalyticsSettings::_gameAnalyticsEndpoint)
        .Field("_maxEventsPerPost", &AnalyticsSettings::_maxEventsPerPost)
        .Field("_maxPostBytes", &AnalyticsSettings::_maxPostBytes)
        .Field("_sendIntervalSeconds", &AnalyticsSettings::_sendIntervalSeconds)
        .Field("_maxQueuedEvents", &AnalyticsSettings::_maxQueuedEvents)
        .Field("_connectTimeoutSeconds", &AnalyticsSettings::_connectTimeoutSeconds)
        .Field("_requestTimeoutSeconds", &AnalyticsSettings::_requestTimeoutSeconds);
}

std::string AnalyticsSettings::GetGameKey(RuntimePlatform platform) const {
    // The last branch is a temporary, so the conditional as a whole yields a copy, and binding it
    // to the const reference keeps that copy alive until the return.
    const std::string& key = platform == RuntimePlatform::Android        ? _gameAnalyticsAndroidGameKey
                             : platform == RuntimePlatform::IPhonePlayer ? _gameAnalyticsIosGameKey
                                                                         : std::string();
    return IsUnsetKey(key) ? std::string() : key;
}

std::string AnalyticsSettings::GetSecretKey(RuntimePlatform platform) const {
    const std::string& key = platform == RuntimePlatform::Android        ? _gameAnalyticsAndroidSecretKey
                             : platform == RuntimePlatform::IPhonePlayer ? _gameAnalyticsIosSecretKey
                                                                         : std::string();
    return IsUnsetKey(key) ? std::string() : key;
}

std::string AnalyticsSettings::GameAnalyticsEndpoint() const {
    // An override that holds an empty string still wins here; that is how "none" silences an asset
    // that names an endpoint.
    return _endpointOverride ? *_endpointOverride : _gameAnalyticsEndpoint;
}

std::string AnalyticsSettings::EndpointProblem(const std::string& endpoint) {
    if (endpoint.empty()) {
        return {};
    }
    // The cast keeps bytes above 127, such as those of UTF-8 letters, from comparing as negative
    // and counting as control characters where char is signed; 127 itself is DEL.
    if (std::any_of(endpoint.begin(), endpoint.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; })) {
        return "a URL has no spaces or control characters";
    }
    constexpr std::string_view kHttps = "https://";
    constexpr std::string_view kHttp = "http://";
    if (endpoint.starts_with(kHttps)) {
        return HostOf(Authority(endpoint.substr(kHttps.size()))).empty() ? "the URL names no host"
                                                                         : std::string();
    }
    if (endpoint.starts_with(kHttp)) {
        return IsLoopbackHost(HostOf(Authority(endpoint.substr(kHttp.size()))))
                   ? std::string()
                   : "plain http goes to this machine only (127.0.0.1, localhost or [::1]); use https";
    }
    return "expected an https URL, or http to this machine";
}

// "none" turns into an empty string, which passes the check and is stored as a set override;
// nullopt skips the check and clears it. A refused endpoint returns before the assignment, so the
// previous override stays in force.
std::string AnalyticsSettings::OverrideEndpoint(std::optional<std::string> endpoint) {
    if (endpoint && *endpoint == "none") {
        endpoint = std::string();
    }
    if (endpoint) {
        if (std::string problem = EndpointProblem(*endpoint); !problem.empty()) {
            return problem;
        }
    }
    _endpointOverride = std::move(endpoint);
    return {};
}

void AnalyticsSettings::SwitchOffGameAnalytics() {
    _gameAnalyticsIosGameKey = kIgnore;
    _gameAnalyticsIosSecretKey = kIgnore;
    _gameAnalyticsAndroidGameKey = kIgnore;
    _gameAnalyticsAndroidSecretKey = kIgnore;
}

// Every problem is named before GameAnalytics goes off, so one look at the log lists them all.
bool AnalyticsSettings::Validate(const std::string& file) {
    struct Key {
        const char* field;
        const std::string& value;
        std::size_t length;
    };
    const Key keys[] = {{"_gameAnalyticsIosGameKey", _gameAnalyticsIosGameKey, kGameKeyLength},
                        {"_gameAnalyticsIosSecretKey", _gameAnalyticsIosSecretKey, kSecretKeyLength},
                        {"_gameAnalyticsAndroidGameKey", _gameAnalyticsAndroidGameKey, kGameKeyLength},
                        {"_gameAnalyticsAndroidSecretKey", _gameAnalyticsAndroidSecretKey, kSecretKeyLength}};
    bool valid = true;
    for (const Key& key : keys) {
        // Unset keys pass at any length. A set game key needs 32 digits and a secret key 40, so
        // swapping the two fails both fields.
        if (!IsUnsetKey(key.value) && !IsHexOfLength(key.value, key.length)) {
            engine::LogError(ErrorAt(file, key.field,
                                     "expected \"ignore\" or " + std::to_string(key.length) +
                                         " hexadecimal digits; GameAnalytics is off"));
            valid = false;
        }
    }
    if (std::string problem = EndpointProblem(_gameAnalyticsEndpoint); !problem.empty()) {
        engine::LogError(ErrorAt(file, "_gameAnalyticsEndpoint", problem + "; GameAnalytics is off"));
        valid = false;
    }
    struct Limit {
        const char* field;
        bool ok;
    };
    const Limit limits[] = {{"_maxEventsPerPost", _maxEventsPerPost >= 1},
                            {"_maxPostBytes", _maxPostBytes >= 1024},
                            {"_sendIntervalSeconds", _sendIntervalSeconds > 0.f},
                            {"_maxQueuedEvents", _maxQueuedEvents >= 1},
                            {"_connectTimeoutSeconds", _connectTimeoutSeconds > 0.f},
                            {"_requestTimeoutSeconds", _requestTimeoutSeconds > 0.f}};
    for (const Limit& limit : limits) {
        if (!limit.ok) {
            engine::LogError(ErrorAt(file, limit.field, "out of its range; GameAnalytics is off"));
            valid = false;
        }
    }
    // One bad field resets the whole group, good values included, so the getters stay within their
    // limits although GameAnalytics is off. With _maxPostBytes at 512, all four keys become
    // "ignore", the asset's endpoint is emptied and _maxPostBytes goes back to 1000000.
    if (!valid) {
        SwitchOffGameAnalytics();
        const AnalyticsSettings defaults;
        _gameAnalyticsEndpoint.clear();
        _maxEventsPerPost = defaults._maxEventsPerPost;
        _maxPostBytes = defaults._maxPostBytes;
        _sendIntervalSeconds = defaults._sendIntervalSeconds;
        _maxQueuedEvents = defaults._maxQueuedEvents;
        _connectTimeoutSeconds = defaults._connectTimeoutSeconds;
        _requestTimeoutSeconds = defaults._requestTimeoutSeconds;
    }
    return valid;
}

AnalyticsSettings AnalyticsSettings::Read(const nlohmann::json& document, const std::string& file) {
    AnalyticsSettings settings;
    // The order matters: value() throws on a document that is no object, and the const operator[]
    // below needs "fields" to exist.
    if (!document.is_object() || document.value("kind", "") != "asset" || !document.contains("fields")) {
        engine::LogError(kLogPrefix + file +
                         ": expected an asset of the form {\"kind\": \"asset\", \"fields\": {...}}; "
                         "the empty settings are used");
        return settings;
    }
    const engine::ContentStatus read = engine::ReadRecord(document["fields"], settings, file);
    if (!read) {
        // The engine's message says which kind it expected and which it found, never the value.
        engine::LogError(kLogPrefix + read.Error().ToString() + "; the empty settings are used");
        // A fresh object, since `settings` may already hold fields read before the failure.
        return AnalyticsSettings();
    }
    settings.Validate(file);
    return settings;
}

// The file is read here rather than through the asset cache: a JSON parser's message quotes the text
// it stopped at, which may be a key.
AnalyticsSettings AnalyticsSettings::Load() {
    const auto file = engine::ResourceFile(kResourcePath);
    std::error_code error;
    // With an error_code the test returns false where it would throw, so a path that cannot be
    // examined counts as missing. The new settings exist in memory only; no file is written.
    if (!file || !std::filesystem::is_regular_file(file.Value(), error)) {
        engine::Log("OSTRAVINE ANALYTICS: There's no analytics settings. Creating a new one.");
        return AnalyticsSettings();
    }
    const std::string name = file.Value().string();
    std::ifstream in(file.Value(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // This catches a file that did not open. An empty one gets past it and is turned down as
    // malformed JSON below.
    if (!in) {
        engine::LogError(kLogPrefix + name + ": cannot be read; the empty settings are used");
        return AnalyticsSettings();
    }
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        engine::LogError(kLogPrefix + name + ": is not well-formed JSON; the empty settings are used");
        return AnalyticsSettings();
    }
    return Read(document, name);
}

const AnalyticsSettings& AnalyticsSettings::Instance() {
    // Read again only when the content has been pointed at another root since (tools and tests do).
    static std::filesystem::path loadedFrom;
    static std::unique_ptr<AnalyticsSettings> instance;
    // The outcome is cached even when it is the defaults, so a file added later is not seen until
    // the root changes. The reload destroys the old object, so a reference obtained before it must
    // not be used afterwards.
    if (!instance || loadedFrom != engine::AssetsRoot()) {
        instance = std::make_unique<AnalyticsSettings>(Load());
        loadedFrom = engine::AssetsRoot();
    }
    return *instance;
}

}  // namespace Ostravine::Analytics
