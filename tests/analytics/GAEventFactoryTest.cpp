/*
 * Checks the JSON that the event factory builds from a session, and what it refuses to build. Each
 * factory call returns a line with either the event's JSON or a refusal text, and the tests read
 * whichever side they expect. Identifier rules run as a table of named cases; the other tests
 * parse the JSON and look at single fields, including those that must be absent. Time checks allow
 * five seconds between building an event and comparing it.
 */
#include "analytics/GAEventFactory.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using Ostravine::Analytics::GAEventFactory;
using Ostravine::Analytics::GAProgression;
using Ostravine::Analytics::GASession;

// The session number 3 and both ids reappear as literals in the annotation test, so they have to
// change together.
GAEventFactory MakeFactory(std::string build = "42") {
    return GAEventFactory(GASession{"user-1", "0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b", 3, std::move(build)});
}

// Throws on the empty text of a refused event, so an unexpected refusal fails the test at once.
nlohmann::json Parse(const std::string& json) {
    return nlohmann::json::parse(json);
}

struct IdCase {
    const char* name;
    const char* id;
    bool valid;
};

class GADesignIdTest : public testing::TestWithParam<IdCase> {};

TEST_P(GADesignIdTest, OnlyWellFormedIdsMakeAnEvent) {
    // No value is passed, so the id is the only possible cause of a refusal.
    const auto line = MakeFactory().Design(GetParam().id, std::nullopt);
    // Exactly one of json and refusal may be filled, for good and for bad ids alike.
    EXPECT_EQ(line.json.empty(), !GetParam().valid) << line.refusal;
    EXPECT_EQ(line.refusal.empty(), GetParam().valid);
}

// The cases pin both sides of each limit: one to five parts joined by colons, each of 1 to 64
// characters from a fixed ASCII set. Case names become test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ids, GADesignIdTest,
    testing::Values(
        IdCase{"one_part", "TestEvent", true}, IdCase{"two_parts", "Analytics:TestEvent", true},
        IdCase{"five_parts", "a:b:c:d:e", true}, IdCase{"six_parts", "a:b:c:d:e:f", false},
        IdCase{"every_allowed_sign", "Az 09-_.()!?", true},
        IdCase{"part_of_64", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},
        IdCase{"part_of_65", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        IdCase{"empty", "", false}, IdCase{"empty_part", "a::b", false},
        IdCase{"trailing_colon", "a:", false}, IdCase{"slash", "a/b", false}, IdCase{"quote", "a\"b", false},
        IdCase{"non_ascii", "caf\xc3\xa9", false}),
    [](const testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

TEST(GAEventFactoryTest, EveryEventCarriesTheSessionsAnnotations) {
    const nlohmann::json event = Parse(MakeFactory().Design("Analytics:TestEvent", 300.f).json);
    EXPECT_EQ(event["category"], "design");
    EXPECT_EQ(event["event_id"], "Analytics:TestEvent");
    EXPECT_EQ(event["value"], 300.0);
    EXPECT_EQ(event["v"], 2);
    EXPECT_EQ(event["user_id"], "user-1");
    EXPECT_EQ(event["session_id"], "0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(event["session_num"], 3);
    EXPECT_EQ(event["build"], "42");
    EXPECT_EQ(event["sdk_version"], "rest api v2");
    EXPECT_EQ(event["platform"], "linux");
    // The whole text must match, with one to three numbers: "linux 6.8.0" passes, while "linux
    // 6.8.0-generic" would not.
    EXPECT_TRUE(
        std::regex_match(event["os_version"].get<std::string>(), std::regex("linux [0-9]+(\\.[0-9]+){0,2}")))
        << event["os_version"];
    EXPECT_FALSE(event["manufacturer"].get<std::string>().empty());
    EXPECT_FALSE(event["device"].get<std::string>().empty());
    EXPECT_NEAR(event["client_ts"].get<double>(), static_cast<double>(GAEventFactory::NowSeconds()), 5.0);
    EXPECT_FALSE(Parse(MakeFactory("").User().json).contains("build")) << "an empty build is left out";
}

TEST(GAEventFactoryTest, TheCollectorsClockCorrectsClientTime) {
    GAEventFactory factory = MakeFactory();
    // The offset is added to local time, so -3600 stamps events one hour earlier.
    factory.SetServerTimeOffset(-3600);
    EXPECT_NEAR(Parse(factory.User().json)["client_ts"].get<double>(),
                static_cast<double>(GAEventFactory::NowSeconds() - 3600), 5.0);
}

TEST(GAEventFactoryTest, ProgressionIdsScoresAndAttempts) {
    const GAEventFactory factory = MakeFactory();
    // A score of 7 is passed in on purpose: a start must leave it out rather than refuse the
    // event.
    const nlohmann::json start = Parse(factory.Progression(GAProgression::Start, "0", 7, 1).json);
    EXPECT_EQ(start["category"], "progression");
    EXPECT_EQ(start["event_id"], "Start:0");
    EXPECT_FALSE(start.contains("score")) << "a start has no score";
    EXPECT_FALSE(start.contains("attempt_num"));

    const nlohmann::json complete = Parse(factory.Progression(GAProgression::Complete, "3", 12, 2).json);
    EXPECT_EQ(complete["event_id"], "Complete:3");
    EXPECT_EQ(complete["score"], 12);
    EXPECT_EQ(complete["attempt_num"], 2);

    // A failed try has its attempt number left out; above, only the completion carries one.
    const nlohmann::json fail = Parse(factory.Progression(GAProgression::Fail, "game", std::nullopt, 1).json);
    EXPECT_EQ(fail["event_id"], "Fail:game");
    EXPECT_FALSE(fail.contains("score"));
    EXPECT_FALSE(fail.contains("attempt_num"));
}

TEST(GAEventFactoryTest, UnsendableProgressionsAndValuesAreRefusedNamingTheId) {
    const GAEventFactory factory = MakeFactory();
    // An undefined status is refused although the id "1" is fine, and the refusal quotes that id.
    EXPECT_NE(factory.Progression(GAProgression::Undefined, "1", std::nullopt, 1).refusal.find("\"1\""),
              std::string::npos);
    // Four parts are too many for a progression id, though a design id may have five.
    EXPECT_FALSE(factory.Progression(GAProgression::Start, "w:l:s:x", std::nullopt, 1).refusal.empty());
    EXPECT_FALSE(factory.Progression(GAProgression::Start, "", std::nullopt, 1).refusal.empty());
    // JSON has no way to write NaN or infinity, so such values must be refused before
    // serialization.
    EXPECT_FALSE(factory.Design("x", std::numeric_limits<float>::quiet_NaN()).refusal.empty());
    EXPECT_FALSE(factory.Design("x", std::numeric_limits<float>::infinity()).refusal.empty());
}

}  // namespace
