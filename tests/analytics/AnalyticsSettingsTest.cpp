/*
 * Exercises the loading of analytics settings and of the ad network id container from JSON assets,
 * together with the rule for which endpoint URLs are accepted. The fixture tests write an asset
 * into a temporary tree, call Load and then check both the getters and the captured log, because a
 * bad or absent asset shows itself only as fallback values plus a log line. The endpoint tests
 * need no files: they call the static check directly, or read settings from JSON in memory. The
 * endpoint override is shared by the whole process, so the test that sets it must also take it
 * back.
 */
#include <string>

#include <gtest/gtest.h>

#include "analytics/AnalyticsFakes.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/IdfaAuthorizationInfoContainer.h"
#include "engine/content/ContentFixture.h"

namespace analytics_test {
namespace {

using namespace Ostravine::Analytics;

// Each test starts with an empty log capture and a temporary assets tree that holds no settings
// until Write is called.
class AnalyticsSettingsFile : public ::testing::Test {
protected:
    // Takes the inside of the "fields" object without its braces. The text goes in unparsed, so a
    // test can pass broken JSON as well.
    void Write(const std::string& fields) const {
        _assets.Write(AnalyticsSettings::kResourcePath,
                      R"({"kind": "asset", "type": "AnalyticsSettings", "fields": {)" + fields + "}}");
    }
    // Ends each line with a newline, so an expected single line needs its "\n", and "" means that
    // nothing was logged at any level.
    std::string Logged() const {
        std::string text;
        for (const engine::LogCapture::Line& line : _quiet.capture.Lines()) {
            text += line.text + "\n";
        }
        return text;
    }

    content_test::QuietLog _quiet;
    content_test::TempAssets _assets;
};

TEST_F(AnalyticsSettingsFile, TheShippedSettingsHoldTheSandboxKeysLoggingOffAndNoEndpoint) {
    // Moves the assets root from the fixture's temporary tree to the shipped assets; it has to
    // come before Load, which reads from the current root.
    engine::SetAssetsRoot(NIGHTFARM_ASSETS_DIR);
    const AnalyticsSettings settings = AnalyticsSettings::Load();
    EXPECT_EQ(settings.GetGameKey(RuntimePlatform::Android), kGameKey);
    EXPECT_EQ(settings.GetSecretKey(RuntimePlatform::Android), kSecretKey);
    EXPECT_FALSE(settings.LoggingEnabled());
    EXPECT_EQ(settings.GameAnalyticsEndpoint(), "");
    EXPECT_EQ(settings.MaxEventsPerPost(), 500);
    EXPECT_EQ(settings.SendIntervalSeconds(), 8.f);
    // An empty log also proves that the shipped file was found, since an absent one would log the
    // line that the test of absent settings expects.
    EXPECT_EQ(Logged(), "");
}

TEST_F(AnalyticsSettingsFile, KeysArePerPlatformAndIgnoreOrAnyOtherPlatformGivesNone) {
    // Covers two ways for a platform to have no key: the iOS game key is the word "ignore", and
    // the iOS secret key is not written at all. Both must read as "".
    Write(R"("_gameAnalyticsAndroidGameKey": ")" + std::string(kGameKey) +
          R"(", "_gameAnalyticsAndroidSecretKey": ")" + kSecretKey +
          R"(", "_gameAnalyticsIosGameKey": "ignore")");
    const AnalyticsSettings settings = AnalyticsSettings::Load();
    EXPECT_EQ(settings.GetGameKey(RuntimePlatform::Android), kGameKey);
    EXPECT_EQ(settings.GetSecretKey(RuntimePlatform::Android), kSecretKey);
    EXPECT_EQ(settings.GetGameKey(RuntimePlatform::IPhonePlayer), "");
    EXPECT_EQ(settings.GetSecretKey(RuntimePlatform::IPhonePlayer), "");
    EXPECT_EQ(settings.GetGameKey(RuntimePlatform::LinuxPlayer), "");
}

TEST_F(AnalyticsSettingsFile, MissingSettingsAreTheEmptyOnesWithTheirLine) {
    // Nothing was written beforehand, so Load finds no file and returns usable, empty settings
    // instead of failing.
    const AnalyticsSettings settings = AnalyticsSettings::Load();
    EXPECT_EQ(Logged(), "OSTRAVINE ANALYTICS: There's no analytics settings. Creating a new one.\n");
    EXPECT_EQ(settings.GetGameKey(RuntimePlatform::Android), "");
    EXPECT_FALSE(settings.LoggingEnabled());
}

// Whatever is wrong, the error names the file and, where there is one, the field, never a key; and
// GameAnalytics is off.
TEST_F(AnalyticsSettingsFile, BadSettingsAreNamedByFileAndFieldNeverByValueAndSwitchGameAnalyticsOff) {
    // A valid pair of Android keys. Cases that add one bad field to it show that the good keys are
    // dropped too, not just the bad field.
    const std::string keys = R"("_gameAnalyticsAndroidGameKey": ")" + std::string(kGameKey) +
                             R"(", "_gameAnalyticsAndroidSecretKey": ")" + kSecretKey + R"(")";
    struct Case {
        const char* name;
        std::string fields;
        const char* field;  // named in the error; empty: the whole file
    };
    // The short secret key has 39 hex digits where a good one has 40. The bad game key has the
    // right length, 32, but ends in "g", so length and digits are each tested on their own.
    const Case cases[] = {
        {"broken JSON right after a key", keys + R"(, "_loggingEnabled": tru)", ""},
        {"a key of the wrong kind", keys + R"(, "_gameAnalyticsIosSecretKey": 12)",
         "_gameAnalyticsIosSecretKey"},
        {"a secret key one digit short",
         R"("_gameAnalyticsAndroidGameKey": ")" + std::string(kGameKey) +
             R"(", "_gameAnalyticsAndroidSecretKey": "161059b55152000ab217b808f873b383487fb9d")",
         "_gameAnalyticsAndroidSecretKey"},
        {"a game key with a letter past f",
         R"("_gameAnalyticsAndroidGameKey": "5c6bcb5402204249437fb5a7a80a495g", "_gameAnalyticsAndroidSecretKey": ")" +
             std::string(kSecretKey) + R"(")",
         "_gameAnalyticsAndroidGameKey"},
        {"plain http to another machine", keys + R"(, "_gameAnalyticsEndpoint": "http://collector.example")",
         "_gameAnalyticsEndpoint"},
        {"no URL at all", keys + R"(, "_gameAnalyticsEndpoint": "collector")", "_gameAnalyticsEndpoint"},
        {"a send interval of 0", keys + R"(, "_sendIntervalSeconds": 0)", "_sendIntervalSeconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the error of an earlier case could satisfy the checks of a later one; two
        // neighbouring cases even expect the same field name.
        _quiet.capture.Clear();
        Write(c.fields);
        const AnalyticsSettings settings = AnalyticsSettings::Load();
        EXPECT_EQ(settings.GetGameKey(RuntimePlatform::Android), "");
        EXPECT_EQ(settings.GetSecretKey(RuntimePlatform::Android), "");
        EXPECT_EQ(settings.GameAnalyticsEndpoint(), "");
        const std::string logged = Logged();
        EXPECT_TRUE(_quiet.capture.Contains(engine::LogLevel::Error, "AnalyticsSettings.json")) << logged;
        // An empty field name is found at position 0 of any text, so the broken JSON case asks for
        // no more than the file name checked above.
        EXPECT_NE(logged.find(c.field), std::string::npos) << logged;
        // Looks for the first eight characters of each key only, so a message that quotes a
        // shortened key fails as well.
        EXPECT_EQ(logged.find("5c6bcb54"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("16813a12"), std::string::npos) << logged;
    }
}

TEST(AnalyticsEndpoint, HttpsAnywhereAndPlainHttpToThisMachineOnly) {
    struct Case {
        const char* url;
        bool taken;
    };
    // The empty URL is accepted because it means that no endpoint is set. The hosts
    // 127.0.0.1.example.com and localhost.example are there to catch a check that compares only
    // the start of the host name.
    for (const Case& c :
         {Case{"", true}, Case{"https://api.example.com", true},
          Case{"https://api.example.com:8443/collect", true}, Case{"http://127.0.0.1:9000", true},
          Case{"http://localhost/x", true}, Case{"http://[::1]:80", true},
          Case{"http://127.0.0.1.example.com", false}, Case{"http://localhost.example", false},
          Case{"http://10.0.0.1", false}, Case{"https://", false}, Case{"ftp://127.0.0.1", false},
          Case{"https://a b", false}}) {
        EXPECT_EQ(AnalyticsSettings::EndpointProblem(c.url).empty(), c.taken) << c.url;
    }
}

TEST(AnalyticsEndpoint, TheCommandLinesEndpointOrNoneReplacesTheAssetsUntilTakenBack) {
    // The settings object is read once and is const, yet its endpoint changes below: the getter
    // looks at the override on each call rather than at load time.
    const AnalyticsSettings settings = AnalyticsSettings::Read(
        {{"kind", "asset"}, {"fields", {{"_gameAnalyticsEndpoint", "https://api.example.com"}}}}, "test");
    EXPECT_EQ(AnalyticsSettings::OverrideEndpoint("http://127.0.0.1:8123"), "");
    EXPECT_EQ(settings.GameAnalyticsEndpoint(), "http://127.0.0.1:8123");
    EXPECT_EQ(AnalyticsSettings::OverrideEndpoint("none"), "");
    EXPECT_EQ(settings.GameAnalyticsEndpoint(), "");
    // A non-empty return value is the reason for the refusal. The earlier "none" stays in force,
    // so the endpoint is still empty afterwards.
    EXPECT_NE(AnalyticsSettings::OverrideEndpoint("http://example.com"), "");
    EXPECT_EQ(settings.GameAnalyticsEndpoint(), "") << "a refused override changes nothing";
    // Taking the override back uncovers the asset's endpoint again and keeps the override from
    // reaching later tests in the same process.
    EXPECT_EQ(AnalyticsSettings::OverrideEndpoint(std::nullopt), "");
    EXPECT_EQ(settings.GameAnalyticsEndpoint(), "https://api.example.com");
}

using IdfaAuthorization::IdfaAuthorizationInfoContainer;

TEST(IdfaInfoContainer, MissingOrBrokenItIsTheDefaultsAndTheShippedOneHoldsThem) {
    content_test::QuietLog quiet;
    {
        // The temporary tree lasts only for this block; the Load after it reads the shipped
        // container again.
        content_test::TempAssets assets;
        const auto missing = IdfaAuthorizationInfoContainer::Load();
        EXPECT_TRUE(quiet.capture.Contains(
            "OSTRAVINE ANALYTICS: There's no Idfa authorization info container. Creating a new one."));
        EXPECT_EQ(missing->UserTrackingUsageDescription(),
                  IdfaAuthorizationInfoContainer::kDefaultDescription);
        EXPECT_EQ(missing->SkadNetworkIds(),
                  (std::vector<std::string>{"v9wttpbfk9.skadnetwork", "n38lu8286q.skadnetwork"}));

        // A number stands where a list belongs. The loader must log the field's name and fall back
        // to the two default ids rather than to an empty list.
        assets.Write(
            IdfaAuthorizationInfoContainer::kResourcePath,
            R"({"kind": "asset", "type": "IdfaAuthorizationInfoContainer", "fields": {"_skadNetworkIds": 3}})");
        const auto broken = IdfaAuthorizationInfoContainer::Load();
        EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "_skadNetworkIds"));
        EXPECT_EQ(broken->SkadNetworkIds().size(), 2u);
    }
    // Drops the lines of the two loads above, so that the count of 0 speaks for the shipped
    // container alone.
    quiet.capture.Clear();
    const auto shipped = IdfaAuthorizationInfoContainer::Load();
    EXPECT_EQ(quiet.capture.Lines().size(), 0u);
    EXPECT_EQ(shipped->UserTrackingUsageDescription(), IdfaAuthorizationInfoContainer::kDefaultDescription);
    EXPECT_EQ(shipped->SkadNetworkIds().size(), 2u);
}

TEST(IdfaInfoContainer, NewAdNetworkIdsAreAddedOnceAndEmptyOnesNever) {
    IdfaAuthorizationInfoContainer container;
    // The container starts with two default ids. Of the four given here, one is empty, one is
    // already held and one comes twice, so a single id is appended: 2 + 1 = 3, in order of
    // arrival.
    container.AddNewItemsToSkadNetworkIds(
        {"", "v9wttpbfk9.skadnetwork", "abc.skadnetwork", "abc.skadnetwork"});
    EXPECT_EQ(
        container.SkadNetworkIds(),
        (std::vector<std::string>{"v9wttpbfk9.skadnetwork", "n38lu8286q.skadnetwork", "abc.skadnetwork"}));
}

}  // namespace
}  // namespace analytics_test
