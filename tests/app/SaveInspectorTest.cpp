#include "app/SaveInspector.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveSystemJson.h"

namespace {

using namespace Ostravine::Lite::Utils;
namespace fs = std::filesystem;

CommandLine::Result ParseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "nightfarm");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

// A save folder holding a file the game's store wrote, and the inspector run on it as the command
// line gives it.
class SaveInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-inspect-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        ASSERT_TRUE(engine::Device::OpenDataDirectory(_dir).Ok());
        SaveSystemJson game;
        bool valid = false;
        game.InitSaveData(valid);
        game.SetValue("MAX_CARRY", 12, SaveMode::Force);
        game.SetValue("statTiers", std::map<std::string, int>{{"speed", 2}}, SaveMode::Force);
    }
    void TearDown() override { fs::remove_all(_dir); }

    struct Outcome {
        int exitCode;
        std::string out;
        std::string err;
    };
    Outcome Inspect(std::vector<const char*> args) {
        args.insert(args.begin(), "save");
        args.push_back("--data-dir");
        args.push_back(_dir.c_str());
        const CommandLine::Result parsed = ParseArgs(args);
        EXPECT_TRUE(parsed.run && parsed.save) << parsed.message;
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = SaveInspector::Run(*parsed.save, out, err);
        return {exitCode, out.str(), err.str()};
    }
    bool Valid() {
        SaveSystemJson game;
        bool valid = false;
        game.InitSaveData(valid);
        return valid;
    }

    fs::path _dir;
};

TEST_F(SaveInspectorTest, ReadsWhatTheGameWrote) {
    EXPECT_EQ(Inspect({"verify"}).out, "Save data valid: True\n");
    EXPECT_EQ(Inspect({"get", "statTiers"}).out, "{\"speed\":2}\n");

    const Outcome dump = Inspect({"dump"});
    EXPECT_EQ(dump.exitCode, 0);
    const nlohmann::json decoded = nlohmann::json::parse(dump.out);
    EXPECT_EQ(decoded.at("MAX_CARRY"), 12);
    EXPECT_EQ(decoded.at("statTiers"), (nlohmann::json{{"speed", 2}}));
    EXPECT_EQ(decoded.at("_v"), 1);
    EXPECT_TRUE(decoded.at("_timestamp").is_string());
    EXPECT_NE(dump.out.find("\n  \"MAX_CARRY\": 12"), std::string::npos);  // indented
}

TEST_F(SaveInspectorTest, EditsAreForceWritesThatSignTheFileAgain) {
    EXPECT_EQ(Inspect({"set", "bat_count", "[1, 2]"}).exitCode, 0);
    EXPECT_EQ(Inspect({"get", "bat_count"}).out, "[1,2]\n");
    EXPECT_EQ(Inspect({"remove", "MAX_CARRY"}).exitCode, 0);
    EXPECT_TRUE(Valid());

    EXPECT_EQ(Inspect({"wipe"}).exitCode, 0);
    EXPECT_TRUE(Valid());
    EXPECT_EQ(Inspect({"get", "bat_count"}).exitCode, SaveInspector::kFailed);
}

TEST_F(SaveInspectorTest, TamperedFileFailsVerification) {
    std::ofstream(_dir / "SaveData", std::ios::app) << " ";
    const Outcome verify = Inspect({"verify"});

    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.out, "Save data valid: False\n");
}

TEST_F(SaveInspectorTest, MissingRefusedAndBadInputSayWhatAndWhere) {
    struct Case {
        std::vector<const char*> args;
        int exitCode;
        std::string err;  // a fragment of stderr
    };
    const std::vector<Case> cases = {
        {{"get", "nope"}, 1, "no key \"nope\" in \"" + (_dir / "SaveData").string() + "\""},
        {{"remove", "nope"}, 1, "no key \"nope\""},
        {{"set", "_v", "3"}, 2, "nightfarm: _v is reserved for SaveSystem and cannot be set by user\n"},
        {{"remove", "_timestamp"}, 2, "_timestamp is reserved for SaveSystem and cannot be removed by user"},
        {{"set", "MAX_CARRY", "{12"},
         2,
         "nightfarm: the value of \"MAX_CARRY\" is not JSON at character 3\n"},
        {{"set", "", "1"}, 2, "Key must have a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Outcome outcome = Inspect(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(Valid());
}

TEST(SaveCommandLineTest, VerbsTakeTheirArgumentsAndMistakesAreUsageErrors) {
    const auto set =
        ParseArgs({"save", "--file", "Analytics", "set", "userId", "\"abc\"", "--data-dir", "/tmp/d"});
    ASSERT_TRUE(set.run && set.save) << set.message;
    EXPECT_EQ(set.save->verb, SaveCommand::Verb::Set);
    EXPECT_EQ(set.save->file, "Analytics");
    EXPECT_EQ(set.save->key, "userId");
    EXPECT_EQ(set.save->jsonText, "\"abc\"");
    EXPECT_EQ(set.save->dataDir, "/tmp/d");
    EXPECT_FALSE(ParseArgs({"--headless"}).save);

    for (std::vector<const char*> bad : {std::vector<const char*>{"save"},
                                         {"save", "get"},
                                         {"save", "set", "k"},
                                         {"save", "shred"},
                                         {"save", "--file", "../SaveData", "verify"}}) {
        const auto result = ParseArgs(bad);
        EXPECT_FALSE(result.run);
        EXPECT_EQ(result.exitCode, CommandLine::kUsageError);
        EXPECT_EQ(result.message.rfind("nightfarm: ", 0), 0u) << result.message;
    }
}

}  // namespace
