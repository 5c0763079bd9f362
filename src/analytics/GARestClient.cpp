/*
 * Moves analytics events from game calls to the collector by way of the disk queue. The public
 * event and session calls have the factory make a line and `Enqueue` store it; `Pump` alone starts
 * requests, an init first and then batches, one in flight at a time. The answer handlers steer
 * what follows through `_state`, `_nextSend` and `_batchLimit`. `Start` has to come before the
 * events, because it creates the queue, the session file and the factory.
 */
#include "analytics/GARestClient.h"

#include <algorithm>

#include <openssl/rand.h>
#include <nlohmann/json.hpp>

#include "analytics/GABatch.h"
#include "analytics/GALog.h"
#include "engine/platform/Device.h"

namespace Ostravine::Analytics {

namespace {

constexpr std::size_t kMaxReasons = 5;
// A collector clock before 2015 is a broken answer, not a correction worth moving every event by.
constexpr std::int64_t kEarliestServerTime = 1420070400;
constexpr std::size_t kMaxLoggedText = 300;

// A random (version 4) UUID in lowercase, as the collector's session ids are written.
std::string NewSessionId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("GameAnalytics: no random bytes for a session id");
    }
    // The two masks fix the version and variant bits and leave the other 122 random: 0xff becomes
    // 0x4f in byte 6 and 0xbf in byte 8, so the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string id;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            id += '-';
        }
        id += "0123456789abcdef"[bytes[i] >> 4];
        id += "0123456789abcdef"[bytes[i] & 0x0f];
    }
    return id;
}

// The key goes unescaped into the path of each request URL, so an empty key or one with other
// characters is refused.
bool IsLettersAndDigits(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A member's text, or "?" when it has none.
std::string TextOf(const nlohmann::json& object, const char* member) {
    const auto found = object.find(member);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "?";
}

bool IsServerError(long status) {
    return status >= 500 && status < 600;
}

}  // namespace

GARestClient::GARestClient(GameAnalyticsConfig config) : _config(std::move(config)) {
    // With a limit of 0, `TakeBatch` would take nothing and `PostEvents` would drop the event as
    // too large; a negative limit would become huge in the cast to `std::size_t`.
    _config.maxEventsPerPost = std::max(1, _config.maxEventsPerPost);
    _config.maxBytesPerPost = std::max<std::size_t>(1, _config.maxBytesPerPost);
    _config.maxQueuedEvents = std::max(1, _config.maxQueuedEvents);
    _config.sendIntervalSeconds = std::max(0.1f, _config.sendIntervalSeconds);
    _config.connectTimeoutSeconds = std::max(0.1f, _config.connectTimeoutSeconds);
    _config.requestTimeoutSeconds = std::max(0.1f, _config.requestTimeoutSeconds);
    // `Post` appends "/v2/", so a slash left here would be doubled.
    while (!_config.endpoint.empty() && _config.endpoint.back() == '/') {
        _config.endpoint.pop_back();
    }
    _batchLimit = static_cast<std::size_t>(_config.maxEventsPerPost);
}

void GARestClient::Start(const std::string& userId, double nowSeconds) {
    if (_state != State::NotStarted) {
        return;
    }
    const std::filesystem::path directory =
        _config.dataDirectory.empty() ? engine::Device::PersistentDataPath() : _config.dataDirectory;
    _queue = std::make_unique<GAEventQueue>(directory / kQueueFile,
                                            static_cast<std::size_t>(_config.maxQueuedEvents));
    _queue->Load();
    _sessionFile = std::make_unique<GASessionFile>(directory / kSessionFile);
    const std::int64_t sessionNum = _sessionFile->StartSession();
    _factory = std::make_unique<GAEventFactory>(GASession{userId, NewSessionId(), sessionNum, _config.build});
    _sessionStart = nowSeconds;
    // Comes after the queue is made, since it may log the queue's path. The user event below is
    // queued whatever state results, because `Enqueue` does not look at `_state`.
    Configure();
    Enqueue(_factory->User());
}

void GARestClient::EndSession(double nowSeconds) {
    if (!_factory || _sessionEnded) {
        return;
    }
    _sessionEnded = true;
    Enqueue(_factory->SessionEnd(static_cast<std::int64_t>(nowSeconds - _sessionStart)));
}

void GARestClient::Configure() {
    // Set first, so that each early return below leaves a client that queues events while `Pump`
    // sends none.
    _state = State::Unconfigured;
    if (_config.endpoint.empty()) {
        GALog::Info("no collector is set: events stay queued in " + _queue->File().string() +
                    " and none is sent");
        return;
    }
    if (!IsLettersAndDigits(_config.gameKey) || _config.secretKey.empty()) {
        GALog::Error("the game key or the secret key is missing or malformed; no event is sent");
        return;
    }
    if (std::string refusal = engine::HttpClient::RefusalOf(_config.endpoint); !refusal.empty()) {
        GALog::Error("the collector endpoint cannot be used (" + refusal + "); no event is sent");
        return;
    }
    _state = State::Initializing;
    _nextSend = 0.0;
}

void GARestClient::AddProgression(GAProgression status, const std::string& progress,
                                  std::optional<std::int32_t> score) {
    if (!_factory) {
        GALog::Warning("a progression event came before the session started; it is left out");
        return;
    }
    // Attempts are counted only for events the collector will take.
    int attempt = 1;
    // An empty `IdProblem` means a usable id. Only `Complete` can pass an attempt other than 1:
    // after two counted fails of a level, its completion passes 3 and clears the count.
    if (GAEventFactory::IdProblem(progress, GAEventFactory::kMaxProgressionParts).empty()) {
        if (status == GAProgression::Fail) {
            _sessionFile->CountFail(progress);
        } else if (status == GAProgression::Complete) {
            attempt = _sessionFile->CompleteAttempt(progress);
        }
    }
    Enqueue(_factory->Progression(status, progress, score, attempt));
}

void GARestClient::AddDesign(const std::string& eventId, std::optional<float> value) {
    if (!_factory) {
        GALog::Warning("a design event came before the session started; it is left out");
        return;
    }
    Enqueue(_factory->Design(eventId, value));
}

void GARestClient::Enqueue(const GAEventLine& line) {
    if (!line.refusal.empty()) {
        GALog::Warning(line.refusal + "; the event is left out");
        return;
    }
    _queue->Push(line.json);
}

void GARestClient::Pump(double nowSeconds) {
    // Polled before the checks, so that an answer handled here can clear `_inFlight`, set
    // `_nextSend` to 0 and let the next request go out in the same frame.
    _http.Poll();
    if (_inFlight || nowSeconds < _nextSend) {
        return;
    }
    if (_state == State::Initializing) {
        PostInit();
    } else if (_state == State::Sending && _queue->Size() > 0) {
        PostEvents();
    } else {
        return;
    }
    // Counted from the sending, not from the answer: a request sent at 100 s with an interval of 8
    // makes the next one due at 108, unless its answer sets `_nextSend` back to 0.
    _nextSend = nowSeconds + _config.sendIntervalSeconds;
}

void GARestClient::Post(const char* route, const std::string& json, engine::HttpClient::Callback done) {
    GABatch batch = GABatch::Sign(json, _config.secretKey);
    engine::HttpPost post;
    post.url = _config.endpoint + "/v2/" + _config.gameKey + "/" + route;
    post.headers = {"Authorization: " + batch.authorization, "Content-Type: application/json",
                    "Content-Encoding: gzip"};
    post.body = std::move(batch.body);
    post.connectTimeoutSeconds = _config.connectTimeoutSeconds;
    post.timeoutSeconds = _config.requestTimeoutSeconds;
    // Set before the call, so that a callback run inside it would not have its reset overwritten.
    _inFlight = true;
    _http.Post(std::move(post), std::move(done));
}

void GARestClient::PostInit() {
    const nlohmann::json init = {{"platform", GAEventFactory::Platform()},
                                 {"os_version", GAEventFactory::OsVersion()},
                                 {"sdk_version", GAEventFactory::kSdkVersion}};
    Post("init", init.dump(), [this](const engine::HttpResponse& response) { OnInitAnswer(response); });
}

void GARestClient::PostEvents() {
    // `TakeBatch` leaves the queue as it is; the answer decides what is removed. `Pump` calls this
    // only with a non-empty queue, so `At(0)` below is valid and a count of 0 means that the
    // oldest event does not fit.
    const std::size_t count = _queue->TakeBatch(_batchLimit, _config.maxBytesPerPost, _batchJson);
    if (count == 0) {
        GALog::Warning("an event of " + std::to_string(_queue->At(0).size()) +
                       " bytes is larger than one request may carry; it is left out");
        _queue->RemoveFront(1);
        _nextSend = 0.0;
        return;
    }
    Post("events", _batchJson,
         [this, count](const engine::HttpResponse& response) { OnEventsAnswer(count, response); });
}

void GARestClient::OnInitAnswer(const engine::HttpResponse& response) {
    _inFlight = false;
    if (response.status == 401) {
        OnUnauthorized();
        return;
    }
    if (response.status != 200) {
        OnNoAnswer(response);
        return;
    }
    // The `false` turns a malformed body into a discarded value instead of an exception. That
    // value fails `is_object`, so a 200 with such a body starts sending without a clock
    // correction.
    const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.is_object() && answer.contains("server_ts") && answer["server_ts"].is_number_integer() &&
        answer["server_ts"].get<std::int64_t>() >= kEarliestServerTime) {
        // The offset is server minus device: a server time of 1700000060 against a device time of
        // 1700000000 gives +60.
        _factory->SetServerTimeOffset(answer["server_ts"].get<std::int64_t>() - GAEventFactory::NowSeconds());
    }
    _outage = false;
    // Only a JSON false turns sending off; a missing member or a value of another type lets it go
    // on.
    if (answer.is_object() && answer.contains("enabled") && answer["enabled"] == false) {
        _state = State::Disabled;
        GALog::Info("the collector turned sending off for this session; events stay queued");
        return;
    }
    _state = State::Sending;
    _nextSend = 0.0;
}

void GARestClient::OnEventsAnswer(std::size_t count, const engine::HttpResponse& response) {
    _inFlight = false;
    switch (response.status) {
        case 200:
            _queue->RemoveFront(count);
            // A success lifts the lower limit that 413 answers had set.
            _batchLimit = static_cast<std::size_t>(_config.maxEventsPerPost);
            if (_outage) {
                GALog::Info("the collector answers again");
                _outage = false;
            }
            break;
        case 400:
            GALog::Warning("the collector refused " + std::to_string(count) + " events for good (" +
                           RefusalReasons(response.body) + "); they are left out");
            // If it were kept, the refused batch would be sent again and hold up the events behind
            // it.
            _queue->RemoveFront(count);
            break;
        case 401:
            OnUnauthorized();
            return;
        case 413:
            OnTooLarge(count);
            break;
        // Every status not listed, 404 as well as 503, keeps the batch. The return skips the
        // immediate send below, so the retry waits for `_nextSend`.
        default:
            OnNoAnswer(response);
            return;
    }
    if (_queue->Size() > 0) {
        _nextSend = 0.0;  // the rest goes at once rather than an interval later
    }
}

void GARestClient::OnTooLarge(std::size_t count) {
    if (count > 1) {
        // Halves what was sent, not the limit, because the byte cap can make a batch smaller than
        // the limit. With a limit of 500 and 120 events sent, the next batch takes 60; half the
        // limit, 250, would let the same 120 go out again.
        _batchLimit = count / 2;
        return;
    }
    GALog::Warning("the collector finds a single event too large (413); it is left out");
    _queue->RemoveFront(1);
}

void GARestClient::OnUnauthorized() {
    // No path leaves this state: `Start` acts only on `NotStarted`, and `Pump` sends only in
    // `Initializing` and `Sending`.
    _state = State::Unauthorized;
    GALog::Error("the collector refused the game's keys (401); nothing more is sent this run, and the " +
                 std::to_string(_queue->Size()) + " queued events are kept");
}

void GARestClient::OnNoAnswer(const engine::HttpResponse& response) {
    if (_outage) {
        return;  // said once per outage, not once per interval
    }
    _outage = true;
    const std::string what = response.Answered() ? "answered " + std::to_string(response.status)
                                                 : "gave no answer (" + Scrubbed(response.error) + ")";
    const std::string line = "the collector " + what + "; " + std::to_string(_queue->Size()) +
                             " queued events are sent again later";
    if (response.Answered() && !IsServerError(response.status)) {
        GALog::Warning(line);
    } else {
        GALog::Info(line);
    }
}

std::string GARestClient::Scrubbed(std::string text) const {
    for (const std::string* key : {&_config.gameKey, &_config.secretKey}) {
        if (key->empty()) {
            continue;
        }
        for (std::size_t at = text.find(*key); at != std::string::npos; at = text.find(*key, at)) {
            text.replace(at, key->size(), "<key>");
        }
    }
    // The cut comes after the replacing; the other way round, a key lying across the limit would
    // lose its end, go unmatched and leave its first part in the log.
    if (text.size() > kMaxLoggedText) {
        text.resize(kMaxLoggedText);
        text += "...";
    }
    return text;
}

std::string GARestClient::RefusalReasons(const std::string& body) const {
    nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    // A lone object is wrapped so that the loop below handles both shapes; a body that is neither
    // an object nor an array yields no reasons.
    if (answer.is_object()) {
        answer = nlohmann::json::array({answer});
    }
    std::string reasons;
    std::size_t listed = 0;
    for (const nlohmann::json& item : answer.is_array() ? answer : nlohmann::json::array()) {
        if (!item.is_object() || !item.contains("errors") || !item["errors"].is_array()) {
            continue;
        }
        for (const nlohmann::json& error : item["errors"]) {
            // The cap counts across the whole answer, not per event.
            if (error.is_object() && listed < kMaxReasons) {
                reasons +=
                    (listed++ > 0 ? "; " : "") + TextOf(error, "error_type") + " at " + TextOf(error, "path");
            }
        }
    }
    return reasons.empty() ? "no reason given" : Scrubbed(reasons);
}

}  // namespace Ostravine::Analytics
