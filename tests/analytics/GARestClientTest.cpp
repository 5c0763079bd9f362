/*
 * Drives the analytics client from start to finish against a collector on loopback, covering the
 * init handshake, signed batches, retries, refusals and the end of a session. Time is simulated:
 * PumpUntil advances _now and hands it to Pump, so waits of many seconds pass in moments, while
 * short real sleeps let the network threads work. Tests judge the outcome by the client's state,
 * its queue, the requests the collector recorded and the captured log. Clients created in one test
 * share a data directory, so a later one carries on with the events that an earlier one left.
 */
#include "analytics/GARestClient.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "analytics/GABatch.h"
#include "analytics/GACollector.h"
#include "engine/core/Log.h"
#include "engine/http/SelfSignedCertificate.h"

namespace {

namespace fs = std::filesystem;
using analytics_testing::GACollector;
using Ostravine::Analytics::GameAnalyticsConfig;
using Ostravine::Analytics::GAProgression;
using Ostravine::Analytics::GARestClient;

// A game key has 32 hex digits and a secret key 40. TearDown searches the log for both.
constexpr const char* kGameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* kSecretKey = "16cc472e91296c839529e85491535e7e48899a1d";

// Holds the game clock, the log capture and the data directory for one test. The clock runs on
// across clients, so a second client does not start again at 0.
class GARestClientTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-garest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        engine::SetLogToStderr(false);
    }
    void TearDown() override {
        // Whatever a test did, no key may have reached the log.
        for (const auto& line : _log.Lines()) {
            EXPECT_EQ(line.text.find(kGameKey), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kSecretKey), std::string::npos) << line.text;
        }
        engine::SetLogToStderr(true);
        fs::remove_all(_dir);
    }

    // Uses the fixture's directory for the queue, and short timeouts so that a dead collector does
    // not hold a test up for long.
    GameAnalyticsConfig Config(std::string endpoint) const {
        GameAnalyticsConfig config;
        config.endpoint = std::move(endpoint);
        config.gameKey = kGameKey;
        config.secretKey = kSecretKey;
        config.build = "7";
        config.dataDirectory = _dir;
        config.connectTimeoutSeconds = 2.f;
        config.requestTimeoutSeconds = 5.f;
        return config;
    }

    // Pumps on a game clock that runs `step` seconds a pump, until `done` holds, the clock has run
    // `gameSeconds` or the wall-clock deadline has come. A step of 0 stops the game clock.
    template <class Done>
    bool PumpUntil(GARestClient& client, Done done, double gameSeconds = 120.0, double step = 0.25) {
        // Bounds a wait whose condition does not come true. With the defaults the game clock
        // usually ends first: 120 s in steps of 0.25 s are 480 pumps, about one real second of
        // sleeping.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // With a step of 0 the game clock cannot reach its end, so that test is skipped and the
        // wall-clock deadline alone ends the loop.
        for (const double end = _now + gameSeconds;
             (step == 0.0 || _now < end) && std::chrono::steady_clock::now() < deadline;) {
            client.Pump(_now);
            if (done()) {
                return true;
            }
            _now += step;
            // Gives the collector's threads real time to answer; each 2 ms slept here stands for a
            // quarter second of game time by default.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asks once more, since the condition may have come true after the last pump.
        return done();
    }
    void PumpFor(GARestClient& client, double gameSeconds) {
        // The condition never holds, so the clock runs its full course: 20 game seconds are 80
        // pumps. Tests use this to show that nothing further happens.
        PumpUntil(
            client, [] { return false; }, gameSeconds);
    }
    static std::vector<std::string> EventIds(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> ids;
        for (const auto& event : events) {
            // Events without an event_id, such as "user", are listed by category. The fallback is
            // evaluated for every event, so each one must have a category.
            ids.push_back(event.value("event_id", event["category"].get<std::string>()));
        }
        return ids;
    }
    // Counts matching lines, not occurrences, so a message that is repeated in the log shows up as
    // more than 1.
    std::size_t CountLines(std::string_view fragment) const {
        std::size_t count = 0;
        for (const auto& line : _log.Lines()) {
            count += line.text.find(fragment) != std::string::npos;
        }
        return count;
    }

    fs::path _dir;
    double _now = 0.0;
    engine::LogCapture _log;
};

TEST_F(GARestClientTest, InitThenEventsOldestFirstEachASignedGzipPost) {
    GACollector collector;
    // Puts the collector's clock 100000 seconds ahead, far more than the test itself can take, so
    // corrected and uncorrected times cannot be confused.
    const std::int64_t serverAhead = 100000;
    collector.SetResponder([&](const std::string& path, const nlohmann::json&) {
        return path.ends_with("/init")
                   ? GACollector::Reply{200, R"({"enabled":true,"server_ts":)" +
                                                 std::to_string(
                                                     Ostravine::Analytics::GAEventFactory::NowSeconds() +
                                                     serverAhead) +
                                                 "}"}
                   : GACollector::Reply{200, "{}"};
    });
    GARestClient client(Config(collector.Endpoint()));
    client.Start("player-hash", _now);
    // Added before init is answered, so this event is stamped with the uncorrected local time.
    client.AddProgression(GAProgression::Start, "0", std::nullopt);
    // The Sending state is reached through the init answer, so events added from here on carry the
    // corrected time.
    ASSERT_TRUE(PumpUntil(client, [&] { return client.GetState() == GARestClient::State::Sending; }));
    client.AddProgression(GAProgression::Complete, "0", 100);
    client.AddDesign("Analytics:TestEvent:Value", 300.f);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.Queue()->Size() == 0; }));

    const auto requests = collector.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, std::string("/v2/") + kGameKey + "/init");
    EXPECT_EQ(requests[0].json["platform"], "linux");
    for (const auto& request : requests) {
        EXPECT_EQ(request.headers.at("content-encoding"), "gzip");
        EXPECT_EQ(request.headers.at("authorization"),
                  Ostravine::Analytics::GABatch::Signature(request.rawBody, kSecretKey))
            << "the signature covers the gzip bytes as sent";
    }
    EXPECT_EQ(requests[1].path, std::string("/v2/") + kGameKey + "/events");
    const auto events = collector.Events();
    // The "user" event comes first because Start queues it by itself.
    EXPECT_EQ(EventIds(events),
              (std::vector<std::string>{"user", "Start:0", "Complete:0", "Analytics:TestEvent:Value"}));
    EXPECT_EQ(events[0]["user_id"], "player-hash");
    EXPECT_EQ(events[2]["score"], 100);
    EXPECT_EQ(events[2]["attempt_num"], 1);
    EXPECT_EQ(events[3]["value"], 300.0);
    // The two stamps should differ by about 100000 seconds. Asking for more than half of that
    // leaves room for delays and still fails if the offset was not applied.
    EXPECT_LT(events[1]["client_ts"].get<std::int64_t>(),
              events[2]["client_ts"].get<std::int64_t>() - serverAhead / 2)
        << "events made after the init answer carry the collector's time";
}

TEST_F(GARestClientTest, AnImplausibleCollectorClockCorrectsNothing) {
    GACollector collector;
    collector.SetResponder([](const std::string&, const nlohmann::json&) {
        // A server time of 5 is five seconds after the start of 1970. Applying it would move
        // events back by decades, so the client must ignore it and go on sending.
        return GACollector::Reply{200, R"({"enabled":true,"server_ts":5})"};
    });
    GARestClient client(Config(collector.Endpoint()));
    client.Start("u", _now);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.GetState() == GARestClient::State::Sending; }));
    client.AddDesign("After", std::nullopt);
    // Two events are expected: "user" from Start, and "After".
    ASSERT_TRUE(PumpUntil(client, [&] { return collector.Events().size() == 2; }));
    EXPECT_NEAR(collector.Events()[1]["client_ts"].get<double>(),
                static_cast<double>(Ostravine::Analytics::GAEventFactory::NowSeconds()), 60.0);
}

TEST_F(GARestClientTest, NoAnswerOrServerErrorKeepsEventsAndANewRunSendsEachOnceOldestFirst) {
    {
        GACollector unavailable;
        // Even init gets a 503, so the client cannot reach the Sending state here.
        unavailable.SetResponder([](const std::string&, const nlohmann::json&) {
            return GACollector::Reply{503, ""};
        });
        GARestClient client(Config(unavailable.Endpoint()));
        client.Start("u", _now);
        client.AddDesign("First", std::nullopt);
        EXPECT_TRUE(PumpUntil(client, [&] { return unavailable.Requests().size() >= 2; }))
            << "init is tried again every interval";
        // From now on connections are refused, which adds the case of no answer at all to the
        // server errors above.
        unavailable.Stop();
        client.AddDesign("Second", std::nullopt);
        PumpFor(client, 20.0);
        // "user", "First" and "Second" are all still queued.
        EXPECT_EQ(client.Queue()->Size(), 3u);
    }
    EXPECT_EQ(CountLines("the collector answered 503"), 1u) << "an outage is told once";
    GACollector collector;
    // Opens the same data directory as the client above and so finds its three unsent events ahead
    // of its own.
    GARestClient client(Config(collector.Endpoint()));
    client.Start("u", _now);
    client.AddDesign("Third", std::nullopt);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.Queue()->Size() == 0; }));
    // Runs on after the queue is empty, so that an event sent twice would show up in the list
    // below.
    PumpFor(client, 20.0);
    EXPECT_EQ(EventIds(collector.Events()),
              (std::vector<std::string>{"user", "First", "Second", "user", "Third"}));
    // Index 3 is the second run's "user" event. Its session number is 2 because the count carries
    // over between runs in the data directory.
    EXPECT_EQ(collector.Events()[3]["session_num"], 2);
}

TEST_F(GARestClientTest, ARefusedBatchIsDroppedNamingTheCollectorsReasons) {
    GACollector collector;
    collector.SetResponder([](const std::string& path, const nlohmann::json& json) {
        // Refuses only batches of more than one event. "user" and "Refused" travel together and
        // are turned down, while the later single event gets through.
        if (path.ends_with("/events") && json.is_array() && json.size() > 1) {
            return GACollector::Reply{
                400, R"([{"errors":[{"error_type":"not_in_range","path":"/session_num"}]}])"};
        }
        return GACollector::Reply{200, R"({"enabled":true})"};
    });
    GARestClient client(Config(collector.Endpoint()));
    client.Start("u", _now);
    client.AddDesign("Refused", std::nullopt);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.Queue()->Size() == 0; }));
    // The warning gives the number of dropped events and the reason and path taken from the
    // collector's answer.
    EXPECT_TRUE(
        _log.Contains(engine::LogLevel::Warning, "refused 2 events for good (not_in_range at /session_num)"));
    // Shows that a refused batch does not stop the client: the next event is sent as usual.
    client.AddDesign("Accepted", std::nullopt);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.Queue()->Size() == 0; }));
    EXPECT_EQ(EventIds(collector.Events()).back(), "Accepted");
}

TEST_F(GARestClientTest, RefusedKeysStopSendingWithOneErrorAndKeepTheQueue) {
    GACollector collector;
    collector.SetResponder([](const std::string& path, const nlohmann::json&) {
        // Init succeeds, so the 401 first meets the client on its events request.
        return path.ends_with("/events") ? GACollector::Reply{401, "Unauthorized"}
                                         : GACollector::Reply{200, R"({"enabled":true})"};
    });
    GARestClient client(Config(collector.Endpoint()));
    client.Start("u", _now);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.GetState() == GARestClient::State::Unauthorized; }));
    client.AddDesign("Kept", std::nullopt);
    PumpFor(client, 40.0);
    // One init and one events request. The 40 game seconds above would have brought further
    // attempts if the client still tried.
    EXPECT_EQ(collector.Requests().size(), 2u) << "nothing more is sent";
    // The refused "user" event stays queued next to "Kept", unlike a batch that was answered with
    // 400.
    EXPECT_EQ(client.Queue()->Size(), 2u);
    EXPECT_EQ(CountLines("refused the game's keys (401)"), 1u);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "refused the game's keys (401)"));
}

TEST_F(GARestClientTest, ATooLargeBatchIsSentAgainInHalves) {
    GACollector collector;
    collector.SetResponder([](const std::string& path, const nlohmann::json& json) {
        // Start and the loop queue seven events against a limit of two, so one halving is not
        // enough: half of seven is still three or four.
        if (path.ends_with("/events") && json.size() > 2) {
            return GACollector::Reply{413, ""};
        }
        return GACollector::Reply{200, R"({"enabled":true})"};
    });
    GARestClient client(Config(collector.Endpoint()));
    client.Start("u", _now);
    for (int i = 0; i < 6; ++i) {
        client.AddDesign("E" + std::to_string(i), std::nullopt);
    }
    // The game clock stands still, so anything that waits for the next send interval would not go
    // out before the deadline.
    ASSERT_TRUE(PumpUntil(
        client, [&] { return client.Queue()->Size() == 0; }, 0.0, 0.0))
        << "halves go at once, not an interval later";
    // Events() counts only batches answered with 200, so this list shows that the splits neither
    // lost, repeated nor reordered an event.
    EXPECT_EQ(EventIds(collector.Events()),
              (std::vector<std::string>{"user", "E0", "E1", "E2", "E3", "E4", "E5"}));
}

TEST_F(GARestClientTest, ACollectorThatTurnsSendingOffGetsNoEvents) {
    GACollector collector;
    collector.SetResponder([](const std::string&, const nlohmann::json&) {
        return GACollector::Reply{200, R"({"enabled":false,"server_ts":1})"};
    });
    GARestClient client(Config(collector.Endpoint()));
    client.Start("u", _now);
    client.AddDesign("Kept", std::nullopt);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.GetState() == GARestClient::State::Disabled; }));
    PumpFor(client, 30.0);
    // The single request is init; its answer says enabled is false, and no events request follows.
    EXPECT_EQ(collector.Requests().size(), 1u);
    EXPECT_EQ(client.Queue()->Size(), 2u);
}

TEST_F(GARestClientTest, WithoutEndpointOrWithAnUnsafeOneEventsStayOnDiskAndNothingIsSent) {
    struct Case {
        const char* endpoint;
        const char* line;
    };
    // The three endpoints are none at all, plain http to another machine, and a scheme other than
    // http or https.
    for (const Case& c : {Case{"", "no collector is set"}, Case{"http://10.1.2.3", "endpoint cannot be used"},
                          Case{"ftp://127.0.0.1", "endpoint cannot be used"}}) {
        // Two cases expect the same message, so the lines of the previous case must not be counted
        // again.
        _log.Clear();
        GARestClient client(Config(c.endpoint));
        client.Start("u", _now);
        client.AddDesign("Offline", std::nullopt);
        PumpFor(client, 20.0);
        EXPECT_EQ(client.GetState(), GARestClient::State::Unconfigured) << c.endpoint;
        EXPECT_EQ(CountLines(c.line), 1u) << c.endpoint;
        // Removes the stored queue, so the next case starts with an empty directory.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
}

TEST_F(GARestClientTest, AMalformedGameKeyNeverReachesARequestPath) {
    GACollector collector;
    GameAnalyticsConfig config = Config(collector.Endpoint());
    // The key is part of the request path, as in /v2/<key>/init, so this one would change both the
    // path and the query.
    config.gameKey = "../admin?x=";
    GARestClient client(config);
    client.Start("u", _now);
    PumpFor(client, 20.0);
    EXPECT_EQ(client.GetState(), GARestClient::State::Unconfigured);
    EXPECT_TRUE(collector.Requests().empty());
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "game key or the secret key is missing or malformed"));
    // The error says that a key is malformed but must not repeat its value.
    EXPECT_FALSE(_log.Contains("../admin"));
}

TEST_F(GARestClientTest, InvalidEventsAreLeftOutWithAWarningAndCountNoAttempt) {
    // With no endpoint nothing leaves the queue, so the events can be read back by index.
    GARestClient client(Config(""));
    client.Start("u", _now);
    client.AddDesign("bad/id", std::nullopt);
    // Refused because of the slash. It must not count as a try, or it could disturb the attempt
    // numbers checked below.
    client.AddProgression(GAProgression::Fail, "bad/level", std::nullopt);
    client.AddProgression(GAProgression::Fail, "2", std::nullopt);
    client.AddProgression(GAProgression::Complete, "2", std::nullopt);
    client.AddProgression(GAProgression::Complete, "2", std::nullopt);
    ASSERT_EQ(client.Queue()->Size(), 4u) << "user, Fail:2 and two completions";
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "design event \"bad/id\""));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "progression \"bad/level\""));
    // Index 0 is "user", 1 is Fail:2 and 2 is the first completion, which is the second try at
    // level "2".
    EXPECT_EQ(nlohmann::json::parse(client.Queue()->At(2))["attempt_num"], 2)
        << "one fail, then the completion";
    // A completion resets the count, so completing the level again is attempt 1 and not 3.
    EXPECT_EQ(nlohmann::json::parse(client.Queue()->At(3))["attempt_num"], 1);
}

TEST_F(GARestClientTest, ACollectorWithAnUntrustedCertificateGetsNothingAndTheQueueStays) {
    engine_testing::SelfSignedCertificate certificate;
    httplib::SSLServer server(certificate.certificate, certificate.key);
    // Written by a server thread and read only after the server has stopped and its thread has
    // been joined, so a plain bool will do.
    bool reached = false;
    server.Post(".*", [&](const httplib::Request&, httplib::Response& response) {
        reached = true;
        response.status = 200;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listening([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GARestClient client(Config("https://127.0.0.1:" + std::to_string(port)));
    client.Start("u", _now);
    client.AddDesign("Kept", std::nullopt);
    // An EXPECT and not an ASSERT: returning early would destroy the listening thread while it is
    // still joinable, which terminates the process.
    EXPECT_TRUE(PumpUntil(client, [&] { return _log.Contains("gave no answer"); }));
    server.stop();
    listening.join();
    EXPECT_FALSE(reached);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Info, "certificate"));
    // A failed handshake counts as no answer rather than as a refusal, so the client stays in its
    // init phase and keeps both events.
    EXPECT_EQ(client.GetState(), GARestClient::State::Initializing);
    EXPECT_EQ(client.Queue()->Size(), 2u);
}

TEST_F(GARestClientTest, TheSessionEndsOnceWithItsLength) {
    GARestClient client(Config(""));
    // Before Start there is no queue either, so this call must cope with the null pointer that is
    // checked next.
    client.EndSession(5.0);
    EXPECT_EQ(client.Queue(), nullptr) << "no session, nothing to end";
    client.Start("u", 10.0);
    // The session ran for 72.6 - 10.0 = 62.6 seconds. The expected length of 62 shows that the
    // fraction is cut off and not rounded.
    client.EndSession(72.6);
    // Ignored, because the session has already ended: the queue holds just "user" and one
    // session_end, and the length is not counted up to 80.
    client.EndSession(80.0);
    ASSERT_EQ(client.Queue()->Size(), 2u);
    const nlohmann::json end = nlohmann::json::parse(client.Queue()->At(1));
    EXPECT_EQ(end["category"], "session_end");
    EXPECT_EQ(end["length"], 62);
}

}  // namespace
