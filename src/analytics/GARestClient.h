#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analytics/GAEventFactory.h"
#include "analytics/GAEventQueue.h"
#include "analytics/GAProgression.h"
#include "analytics/GASessionFile.h"
#include "analytics/GameAnalyticsConfig.h"
#include "engine/http/HttpClient.h"

namespace Ostravine::Analytics {

// A client of the GameAnalytics collection API (version 2). Events go to the disk queue first; once
// the session's init request is answered, the oldest are sent in batches, each a signed gzip POST: one
// batch a send interval, except that a backlog larger than a batch goes out batch after batch. What
// the collector answers decides what happens to a batch:
//
//   200            the batch is done and leaves the queue
//   no answer, 5xx the batch stays and is sent again at a later interval
//   400            the collector will never take it: it leaves the queue, the reasons are logged
//   401            the keys are wrong: one error, nothing more is sent this run, the queue is kept
//   413            too large: sent again at once in halves (a single event too large is left out)
//
// An init answer with "enabled" false stops sending for the session; its "server_ts" corrects the
// "client_ts" of the events made after it. Nothing here blocks: `Pump` runs once a frame.
class GARestClient {
public:
    static constexpr const char* kQueueFile = "GameAnalyticsQueue";
    static constexpr const char* kSessionFile = "GameAnalyticsSession";

    enum class State {
        NotStarted,    ///< `Start` was not called yet; events are refused.
        Unconfigured,  ///< No endpoint, or keys or endpoint unusable: events are queued, none sent.
        Initializing,  ///< Waiting for the session's init to be answered.
        Sending,       ///< Batches go out every send interval.
        Disabled,      ///< The collector said "enabled": false; events are queued, none sent.
        Unauthorized,  ///< The collector refused the keys; events are queued, none sent.
    };

    explicit GARestClient(GameAnalyticsConfig config);

    // ---- Session ---------------------------------------------------------------------
    // Opens the session of `userId` (once; later calls do nothing): loads the queue, counts the
    // session and queues its "user" event. `nowSeconds` is on the clock `Pump` is given.
    void Start(const std::string& userId, double nowSeconds);
    // Queues the session's "session_end" with its length in whole seconds (once); it is sent with the
    // rest, this run or the next.
    void EndSession(double nowSeconds);
    State GetState() const { return _state; }

    // ---- Events ----------------------------------------------------------------------
    void AddProgression(GAProgression status, const std::string& progress, std::optional<std::int32_t> score);
    void AddDesign(const std::string& eventId, std::optional<float> value);
    const GAEventQueue* Queue() const { return _queue.get(); }  // null before `Start`

    // ---- Frames ----------------------------------------------------------------------
    void Pump(double nowSeconds);  // `nowSeconds`: the game's real time since start

private:
    void Configure();
    void Enqueue(const GAEventLine& line);
    void Post(const char* route, const std::string& json, engine::HttpClient::Callback done);
    void PostInit();
    void PostEvents();
    void OnInitAnswer(const engine::HttpResponse& response);
    void OnEventsAnswer(std::size_t count, const engine::HttpResponse& response);
    void OnTooLarge(std::size_t count);
    void OnUnauthorized();
    void OnNoAnswer(const engine::HttpResponse& response);
    std::string Scrubbed(std::string text) const;
    std::string RefusalReasons(const std::string& body) const;

    GameAnalyticsConfig _config;
    State _state = State::NotStarted;
    std::unique_ptr<GAEventQueue> _queue;
    std::unique_ptr<GASessionFile> _sessionFile;
    std::unique_ptr<GAEventFactory> _factory;
    double _sessionStart = 0.0;
    bool _sessionEnded = false;
    double _nextSend = 0.0;
    bool _inFlight = false;
    bool _outage = false;
    std::size_t _batchLimit;
    std::string _batchJson;
    engine::HttpClient _http;  // last, so that its callbacks never outlive the rest
};

}  // namespace Ostravine::Analytics
