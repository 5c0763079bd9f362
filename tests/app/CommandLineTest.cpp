/*
 * Feeds argument lists to CommandLine::Parse and checks the Result that comes back. A list that
 * starts something sets run and fills options, or gallery for the picture sheet; help and mistakes
 * leave run false, with their text in message and the process status in exitCode. Good lists pin
 * the defaults, the limits and the forms a value may take, and a table of bad ones pins the
 * wording of the errors.
 */
#include "app/CommandLine.h"

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Puts the program name in front, since argv[0] is not an argument. Unlike the argv of main, no
// null pointer follows the last entry, so Parse has to go by the count.
CommandLine::Result ParseArgs(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"nightfarm"};
    argv.insert(argv.end(), args.begin(), args.end());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, NoArgumentsGiveTheDefaults) {
    const auto result = ParseArgs({});

    ASSERT_TRUE(result.run) << result.message;
    EXPECT_FALSE(result.options.headless);
    EXPECT_FALSE(result.options.gles);
    EXPECT_FALSE(result.options.seconds);
    EXPECT_FALSE(result.options.frames);
    EXPECT_FALSE(result.options.seed);
    EXPECT_EQ(result.options.dataDir, "");
    EXPECT_EQ(result.options.fps, 60);
    // Unset is distinct from the empty string that "none" gives in the next test, so a caller can
    // tell no choice from a choice of no endpoint.
    EXPECT_FALSE(result.options.analyticsEndpoint);
}

TEST(CommandLineTest, EveryFlagTakesItsGoodValue) {
    // The seed is 2^64 - 1, the largest that fits, and 1000 is the highest frame rate. --fps shows
    // the form with an equals sign, and --screenshot-every takes two values, the interval and the
    // folder. --seconds is absent because it excludes --frames.
    const auto result = ParseArgs({"--headless", "--frames", "100", "--seed", "18446744073709551615",
                                   "--data-dir", "/tmp/saves", "--fps=1000", "--screenshot-every", "30",
                                   "/tmp/shots", "--screenshot", "end.png", "--assets", "content",
                                   "--analytics-endpoint", "http://127.0.0.1:8080/collect", "--gles"});

    ASSERT_TRUE(result.run) << result.message;
    EXPECT_TRUE(result.options.headless);
    EXPECT_EQ(result.options.frames, 100);
    EXPECT_EQ(result.options.seed, 18446744073709551615ull);
    EXPECT_EQ(result.options.dataDir, "/tmp/saves");
    EXPECT_EQ(result.options.fps, 1000);
    EXPECT_EQ(result.options.screenshotEvery, 30);
    EXPECT_EQ(result.options.screenshotDir, "/tmp/shots");
    EXPECT_EQ(result.options.screenshot, "end.png");
    EXPECT_EQ(result.options.assetsDir, "content");
    EXPECT_EQ(result.options.analyticsEndpoint, "http://127.0.0.1:8080/collect");
    EXPECT_TRUE(result.options.gles);
    EXPECT_EQ(ParseArgs({"--analytics-endpoint", "none"}).options.analyticsEndpoint, "");
    EXPECT_EQ(ParseArgs({"--analytics-endpoint", "https://api.example.com"}).options.analyticsEndpoint,
              "https://api.example.com");
}

TEST(CommandLineTest, SecondsTakeFractionsAndTheLowestFrameRateIsOne) {
    const auto result = ParseArgs({"--seconds", "2.5", "--fps", "1", "--seed", "0"});

    ASSERT_TRUE(result.run) << result.message;
    // 2.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(result.options.seconds, 2.5);
    EXPECT_EQ(result.options.fps, 1);
    // Zero is a seed like others and must not be read as no seed given.
    EXPECT_EQ(result.options.seed, 0u);
}

TEST(CommandLineTest, TheGalleryTakesItsPictureFileAndTheProfile) {
    const auto desktop = ParseArgs({"gallery", "sheet.png"});
    ASSERT_TRUE(desktop.run) << desktop.message;
    ASSERT_TRUE(desktop.gallery);
    EXPECT_EQ(desktop.gallery->out, "sheet.png");
    EXPECT_FALSE(desktop.gallery->gles);
    // The flag may also stand before the picture file.
    EXPECT_TRUE(ParseArgs({"gallery", "--gles", "sheet.png"}).gallery->gles);
    EXPECT_FALSE(ParseArgs({"--headless"}).gallery);
}

struct BadCase {
    // Without the program name, which the loop below adds.
    std::vector<const char*> args;
    const char* expected;  // a fragment of the one error line
};

TEST(CommandLineTest, MistakesAreOneLineNamingTheFlagWithExitCodeTwo) {
    // Text that is no number and a number out of range get different messages: "1.5" is not an
    // integer, while "0" and even "99999999999999999999", too big for 64 bits, are not in the
    // range. The seed has a single message for both, so -1 and 2^64 read alike. Some entries hold
    // only the flag or the stray word, leaving the rest of the wording free.
    const std::vector<BadCase> cases = {
        {{"--frames", "abc"}, "nightfarm: --frames: value \"abc\" is not an integer"},
        {{"--frames", "1.5"}, "--frames: value \"1.5\" is not an integer"},
        {{"--frames", "0"}, "--frames: value \"0\" is not in [1, 2147483647]"},
        {{"--frames", "-3"}, "--frames: value \"-3\" is not in"},
        {{"--frames", "99999999999999999999"}, "--frames: value \"99999999999999999999\" is not in"},
        {{"--frames"}, "--frames"},
        {{"--seconds", "0"}, "--seconds: value \"0\" is not greater than 0"},
        {{"--seconds", "-1.5"}, "--seconds: value \"-1.5\" is not greater than 0"},
        {{"--seconds", "soon"}, "--seconds: value \"soon\" is not a finite number"},
        {{"--seconds", "inf"}, "--seconds: value \"inf\" is not a finite number"},
        {{"--seconds", "nan"}, "--seconds: value \"nan\" is not a finite number"},
        {{"--seconds", "2s"}, "--seconds: value \"2s\" is not a finite number"},
        {{"--fps", "0"}, "--fps: value \"0\" is not in [1, 1000]"},
        {{"--fps", "1001"}, "--fps: value \"1001\" is not in [1, 1000]"},
        {{"--fps", "0x10"}, "--fps: value \"0x10\" is not an integer"},
        {{"--seed", "-1"}, "--seed: value \"-1\" is not an unsigned 64-bit integer"},
        {{"--seed", "18446744073709551616"},
         "--seed: value \"18446744073709551616\" is not an unsigned 64-bit"},
        {{"--bogus"}, "--bogus"},
        {{"--headless", "extra"}, "extra"},
        {{"--seconds", "1", "--frames", "60"}, "excludes"},
        {{"--screenshot-every", "0", "shots"}, "--screenshot-every: value \"0\" is not in [1, 2147483647]"},
        {{"--screenshot-every", "many", "shots"}, "--screenshot-every: value \"many\" is not an integer"},
        {{"--screenshot-every", "30"}, "--screenshot-every"},
        {{"--analytics-endpoint", "http://example.com"},
         "--analytics-endpoint: value \"http://example.com\" is refused: plain http goes to this machine "
         "only"},
        {{"--analytics-endpoint", "ftp://127.0.0.1"},
         "--analytics-endpoint: value \"ftp://127.0.0.1\" is refused"},
        {{"--analytics-endpoint", ""}, "--analytics-endpoint: value \"\" is no URL"},
        {{"gallery"}, "OUT"},
    };
    for (const BadCase& bad : cases) {
        std::vector<const char*> argv{"nightfarm"};
        argv.insert(argv.end(), bad.args.begin(), bad.args.end());
        // Names the case in a failure, as all of them share the checks below.
        SCOPED_TRACE(bad.expected);

        const auto result = CommandLine::Parse(static_cast<int>(argv.size()), argv.data());

        EXPECT_FALSE(result.run);
        EXPECT_EQ(result.exitCode, CommandLine::kUsageError);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(result.message.rfind("nightfarm: ", 0), 0u) << result.message;
        EXPECT_NE(result.message.find(bad.expected), std::string::npos) << result.message;
        // A newline at the end would fail too; whoever prints the message has to add it.
        EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
    }
}

TEST(CommandLineTest, HelpListsEveryFlagWithExitCodeZero) {
    const auto result = ParseArgs({"--help"});

    // Help is no run although its exit code is 0, so run, not the code, tells whether to go on.
    EXPECT_FALSE(result.run);
    EXPECT_EQ(result.exitCode, 0);
    for (const char* flag :
         {"--headless", "--seconds", "--frames", "--seed", "--data-dir", "--fps", "--input", "--screenshot",
          "--screenshot-every", "--assets", "--analytics-endpoint", "--gles"}) {
        EXPECT_NE(result.message.find(flag), std::string::npos) << flag << " missing from:\n"
                                                                << result.message;
    }
    // A player has the executable, not necessarily the sources.
    EXPECT_FALSE(std::regex_search(result.message, std::regex(R"([\w/]+\.(h|cpp)\b)"))) << result.message;
}

}  // namespace
