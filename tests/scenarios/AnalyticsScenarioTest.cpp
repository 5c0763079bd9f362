#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "analytics/AnalyticsSettings.h"
#include "analytics/GACollector.h"
#include "analytics/SHA256Util.h"
#include "analytics/UserIdManager.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

using analytics_testing::GACollector;
using Ostravine::Analytics::AnalyticsSettings;

// The public sandbox keys the shipped settings hold.
constexpr const char* kSandboxGameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* kSandboxSecretKey = "16813a12f718bc5c620f56944e1abc3ea13ccbac";
const std::vector<std::string> kTestButtons = {"SendGameStartEvent", "SendGameCompletedEvent",
                                               "SendGameFailedEvent", "SendCustomEvent",
                                               "SendCustomEventWithValue"};

// The signature the collector checks: base64 of the HMAC-SHA256 of the bytes sent, keyed by the secret.
std::string SignatureOf(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), kSandboxSecretKey, static_cast<int>(std::string(kSandboxSecretKey).size()),
         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest, &length);
    std::string text(4 * ((length + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), digest, static_cast<int>(length));
    return text;
}

// What a test event looks like at the collector: its id and its score or value.
std::string Shown(const nlohmann::json& event) {
    std::string text = event.value("event_id", "?");
    for (const char* number : {"score", "value"}) {
        if (event.contains(number)) {
            text +=
                std::string(" ") + number + " " + std::to_string(std::lround(event[number].get<double>()));
        }
    }
    return text;
}

// The shipped game sending to a collector on this machine: the run's endpoint is the collector's. A
// new player taps to play.
class AnalyticsScenario : public GameScene {
protected:
    bool NewPlayer() const override { return true; }
    void SetUp() override {
        _collector = std::make_unique<GACollector>();
        GameScene::SetUp();
    }
    void TearDown() override {
        GameScene::TearDown();
        ASSERT_EQ(AnalyticsSettings::OverrideEndpoint(std::nullopt), "");
    }
    void OnWorldMade(engine::World&) override {
        ASSERT_EQ(AnalyticsSettings::OverrideEndpoint(_collector->Endpoint()), "");
    }

    // Three fingers open the panel; finger 0 then taps the buttons one by one.
    void TapTheTestButtons() {
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
        for (const std::string& button : kTestButtons) {
            ASSERT_NO_FATAL_FAILURE(StartTapping(button));
            Step(3);  // down, up (the button acts), and the finger gone
        }
    }
    // Frames run until `done` holds; the collector answers on its own threads, so the wall clock
    // bounds the wait.
    template <class Done>
    bool StepUntil(Done done, double wallSeconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The "userId" member of the analytics store's file: the JSON text of the id.
    std::string StoredUserId() const {
        std::ifstream in(_dataDir / Ostravine::Analytics::UserIdManager::kFileName);
        return nlohmann::json::parse(in)
            .at(Ostravine::Analytics::UserIdManager::_userIdKey)
            .get<std::string>();
    }
    std::string DeviceUserId() const {
        return Ostravine::Analytics::SHA256Util::Hash(engine::Device::UniqueDeviceId());
    }

    std::unique_ptr<GACollector> _collector;
};

TEST_F(AnalyticsScenario, TheFiveTestButtonsReachTheCollectorSignedAndInOrderAfterTheSignedInit) {
    ASSERT_NO_FATAL_FAILURE(TapTheTestButtons());
    const std::vector<std::string> expected = {"Start:0", "Complete:0 score 100", "Fail:0",
                                               "Analytics:TestEvent", "Analytics:TestEvent:Value value 300"};
    ASSERT_TRUE(StepUntil([&] {
        std::vector<std::string> ids;
        for (const nlohmann::json& event : _collector->Events()) {
            ids.push_back(Shown(event));
        }
        return ids.size() >= expected.size() &&
               std::vector<std::string>(ids.end() - static_cast<long>(expected.size()), ids.end()) ==
                   expected;
    })) << "the collector took "
        << _collector->Events().size() << " events";

    const std::vector<GACollector::Request> requests = _collector->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().path, std::string("/v2/") + kSandboxGameKey + "/init");
    for (const GACollector::Request& request : requests) {
        SCOPED_TRACE(request.path);
        ASSERT_GE(request.rawBody.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(request.rawBody[0]), 0x1f) << "a gzip body";
        EXPECT_EQ(static_cast<unsigned char>(request.rawBody[1]), 0x8b) << "a gzip body";
        EXPECT_EQ(request.headers.at("authorization"), SignatureOf(request.rawBody));
    }
    // The level's own start came first, when the game scene was set up.
    const std::vector<nlohmann::json> events = _collector->Events();
    int starts = 0;
    for (const nlohmann::json& event : events) {
        starts += event.value("event_id", "") == "Start:0";
        EXPECT_EQ(event.value("user_id", ""), DeviceUserId());
    }
    EXPECT_EQ(starts, 2);
}

// A collector that takes the session but no event: it answers 503 from the game's first start on.
class AnalyticsOutageScenario : public AnalyticsScenario {
protected:
    void SetUp() override {
        _collector = std::make_unique<GACollector>();
        _collector->SetResponder([](const std::string& path, const nlohmann::json&) {
            return path.ends_with("/init")
                       ? GACollector::Reply{200, R"({"enabled":true,"server_ts":0,"flags":[]})"}
                       : GACollector::Reply{503, ""};
        });
        GameScene::SetUp();
    }
};

// Events the collector could not take (it failed, then went away) wait on the disk through a restart,
// and the next run's collector gets each of them once, oldest first, from the same player.
TEST_F(AnalyticsOutageScenario, EventsACollectorCouldNotTakeArriveOnceAndInOrderAfterARestart) {
    ASSERT_TRUE(StepUntil([&] {
        for (const GACollector::Request& request : _collector->Requests()) {
            if (request.status == 503) {
                return true;
            }
        }
        return false;
    })) << "the game never tried to send";
    _collector->Stop();
    ASSERT_NO_FATAL_FAILURE(TapTheTestButtons());
    Seconds(1.0);
    const std::string userId = StoredUserId();

    _collector = std::make_unique<GACollector>();
    StartGame();
    const std::vector<std::string> expected = {"Start:0", "Complete:0 score 100", "Fail:0",
                                               "Analytics:TestEvent", "Analytics:TestEvent:Value value 300"};
    auto buttonEvents = [&] {
        std::vector<std::string> shown;
        bool levelStartSeen = false;
        for (const nlohmann::json& event : _collector->Events()) {
            const std::string text = Shown(event);
            if (text == "Start:0" && !levelStartSeen) {
                levelStartSeen = true;  // the first run's level start, oldest of all
                continue;
            }
            if (text == "Start:0" || text.starts_with("Complete:0") || text == "Fail:0" ||
                text.starts_with("Analytics:")) {
                shown.push_back(text);
            }
        }
        return shown;
    };
    ASSERT_TRUE(StepUntil([&] {
        const std::vector<std::string> shown = buttonEvents();
        return shown.size() >= expected.size() + 1;  // the buttons' five and the second run's level start
    })) << "the second collector took "
        << _collector->Events().size() << " events";
    std::vector<std::string> withSecondStart = expected;
    withSecondStart.push_back("Start:0");
    EXPECT_EQ(buttonEvents(), withSecondStart) << "each once, oldest first, then the new run's level start";
    EXPECT_EQ(StoredUserId(), userId);
    EXPECT_EQ(userId, nlohmann::json(DeviceUserId()).dump());
}

}  // namespace
}  // namespace scenario_test
