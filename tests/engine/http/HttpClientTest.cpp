#include "engine/http/HttpClient.h"
#include "engine/http/SelfSignedCertificate.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using WallClock = std::chrono::steady_clock;

// A server on an ephemeral loopback port, answering on its own thread while the test polls.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : _server(std::move(server)) {}
    // stop() makes listen_after_bind() return, which lets join() finish; a std::thread destroyed
    // while still joinable would end the process. The joinable() test covers a server that was
    // never started.
    ~LoopbackServer() {
        _server->stop();
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    httplib::Server& Get() { return *_server; }
    // Binds before the thread starts, so the port the system picked is known here and can be
    // returned. Call it once: assigning over a running thread would end the process.
    int Start() {
        const int port = _server->bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        // stop() does nothing to a server not yet running, which would then listen for ever.
        while (!_server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return port;
    }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
};

// Polls until the request is done; a test that hangs here fails by its deadline instead.
engine::HttpResponse PostAndWait(engine::HttpClient& client, engine::HttpPost post,
                                 std::chrono::seconds deadline = std::chrono::seconds(20)) {
    std::optional<engine::HttpResponse> response;
    client.Post(std::move(post), [&](const engine::HttpResponse& done) { response = done; });
    const auto end = WallClock::now() + deadline;
    while (!response && WallClock::now() < end) {
        // Callbacks run from Poll, on this thread, so response needs no lock.
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(response.has_value()) << "no callback before the deadline";
    // After a missed deadline the caller gets a default response, so its own checks still run
    // instead of reading an empty optional.
    return response.value_or(engine::HttpResponse{});
}

TEST(HttpClientTest, PostsBodyAndHeadersAndHandsBackStatusAndBody) {
    LoopbackServer server;
    std::string seenBody, seenHeader, seenExpect;
    server.Get().Post("/v2/abc/events", [&](const httplib::Request& request, httplib::Response& response) {
        seenBody = request.body;
        seenHeader = request.get_header_value("X-Check");
        seenExpect = request.get_header_value("Expect");
        response.status = 201;
        response.set_content("fine", "text/plain");
    });
    const int port = server.Start();
    engine::HttpClient client;
    // Large enough that a client asking for "100 Continue" would stall on it.
    const std::string body(200000, 'x');
    const engine::HttpResponse response =
        PostAndWait(client, {"http://127.0.0.1:" + std::to_string(port) + "/v2/abc/events",
                             {"X-Check: yes", "Content-Type: application/octet-stream"},
                             body});
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "fine");
    EXPECT_TRUE(response.error.empty());
    EXPECT_TRUE(seenBody == body) << seenBody.size() << " bytes arrived";
    EXPECT_EQ(seenHeader, "yes");
    // get_header_value gives empty text for an absent header, so this shows that no Expect header
    // arrived.
    EXPECT_EQ(seenExpect, "");
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClientTest, PollNeverWaitsForASlowServerAndTheTimeoutEndsTheRequest) {
    LoopbackServer server;
    server.Get().Post("/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.status = 200;
    });
    const int port = server.Start();
    engine::HttpClient client;
    std::optional<engine::HttpResponse> response;
    engine::HttpPost post{"http://127.0.0.1:" + std::to_string(port) + "/slow", {}, "{}"};
    // Shorter than the handler's 1.5 s sleep, so the request has to end by timeout before a status
    // can arrive.
    post.timeoutSeconds = 0.3f;
    client.Post(post, [&](const engine::HttpResponse& done) { response = done; });
    auto longestPoll = WallClock::duration::zero();
    const auto end = WallClock::now() + std::chrono::seconds(10);
    while (!response && WallClock::now() < end) {
        const auto before = WallClock::now();
        client.Poll();
        // Keeps the longest single Poll. One that sat out the handler's sleep would take about 1.5
        // s and break the 500 ms limit below.
        longestPoll = std::max(longestPoll, WallClock::now() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(response.has_value());
    EXPECT_FALSE(response->Answered());
    EXPECT_FALSE(response->error.empty());
    EXPECT_LT(longestPoll, std::chrono::milliseconds(500)) << "the server takes 1.5 s";
}

TEST(HttpClientTest, AClosedPortIsNoAnswer) {
    int port = 0;
    {
        // Starting a server and letting it go out of scope yields a port that was just in use and
        // now has no listener, so the connection fails.
        LoopbackServer server;
        port = server.Start();
    }
    engine::HttpClient client;
    const engine::HttpResponse response =
        PostAndWait(client, {"http://127.0.0.1:" + std::to_string(port) + "/x", {}, "{}"});
    EXPECT_FALSE(response.Answered());
    EXPECT_FALSE(response.error.empty());
}

struct UrlCase {
    // Becomes the test's suffix through the lambda below, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    const char* url;
    bool allowed;
};

class HttpUrlPolicyTest : public testing::TestWithParam<UrlCase> {};

TEST_P(HttpUrlPolicyTest, OnlyHttpsOrLoopbackHttpIsSent) {
    // RefusalOf returns the reason for refusing a URL, and empty text when it may be sent.
    EXPECT_EQ(engine::HttpClient::RefusalOf(GetParam().url).empty(), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, HttpUrlPolicyTest,
    testing::Values(UrlCase{"https_anywhere", "https://collector.example/v2", true},
                    UrlCase{"http_loopback", "http://127.0.0.1:8080/v2", true},
                    UrlCase{"http_loopback_range", "http://127.4.5.6/v2", true},
                    UrlCase{"http_localhost", "http://localhost:9/v2", true},
                    UrlCase{"http_ipv6_loopback", "http://[::1]:9/v2", true},
                    UrlCase{"http_elsewhere", "http://collector.example/v2", false},
                    UrlCase{"http_private_address", "http://10.0.0.1/v2", false},
                    UrlCase{"http_loopback_lookalike", "http://127.0.0.1.example/v2", false},
                    UrlCase{"http_userinfo_trick", "http://127.0.0.1@collector.example/v2", false},
                    UrlCase{"ftp", "ftp://127.0.0.1/v2", false}, UrlCase{"file", "file:///etc/passwd", false},
                    UrlCase{"not_a_url", "collector", false}, UrlCase{"empty", "", false}),
    [](const testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

TEST(HttpClientTest, ARefusedUrlSendsNothingAndSaysWhyWithoutTheUrl) {
    engine::HttpClient client;
    std::optional<engine::HttpResponse> response;
    client.Post({"http://10.255.255.1/v2/secretpath/init", {}, "{}"},
                [&](const engine::HttpResponse& done) { response = done; });
    EXPECT_FALSE(response.has_value()) << "callbacks run from Poll, never from Post";
    client.Poll();
    ASSERT_TRUE(response.has_value());
    EXPECT_FALSE(response->Answered());
    EXPECT_NE(response->error.find("only goes to this machine"), std::string::npos) << response->error;
    // The path must stay out of the message, so logging the error does not reveal it.
    EXPECT_EQ(response->error.find("secretpath"), std::string::npos);
}

TEST(HttpClientTest, AnUntrustedCertificateIsNoAnswerAndTheBodyNeverArrives) {
    engine_testing::SelfSignedCertificate certificate;
    // certificate is declared before server, so it is destroyed after it and its handles stay
    // valid while the server runs.
    LoopbackServer server(std::make_unique<httplib::SSLServer>(certificate.certificate, certificate.key));
    ASSERT_TRUE(server.Get().is_valid());
    bool reached = false;
    server.Get().Post("/v2/init", [&](const httplib::Request&, httplib::Response& response) {
        reached = true;
        response.status = 200;
    });
    const int port = server.Start();
    engine::HttpClient client;
    const engine::HttpResponse response =
        PostAndWait(client, {"https://127.0.0.1:" + std::to_string(port) + "/v2/init", {}, "{}"});
    EXPECT_FALSE(response.Answered());
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
    // The handler would set this, so false shows that no request got past the failed handshake.
    EXPECT_FALSE(reached);
}

}  // namespace
