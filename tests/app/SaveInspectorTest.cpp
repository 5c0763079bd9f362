/*
 * Writes a save with the game's own store, then runs the inspector on it through the real
 * command-line parser and checks exit codes, both output streams and the bytes left on disk. A
 * test passes its arguments to Inspect, which adds the folder, parses them, runs the command and
 * returns an Outcome. Whether the result still counts as the game's is answered separately, by
 * opening the folder with a fresh store. The last test stops at the parser and touches no save at
 * all.
 */
#include "app/SaveInspector.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
    // An argument vector starts with the program name, so the arguments under test have to begin
    // at index 1.
    args.insert(args.begin(), "nightfarm");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

// A save folder holding a file the game's store wrote, and the inspector run on it as the command
// line gives it.
class SaveInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-inspect-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, which is why the pattern is a
        // writable array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // The data directory has to be opened before the store is used, because the store is given
        // no path of its own.
        ASSERT_TRUE(engine::Device::OpenDataDirectory(_dir).Ok());
        SaveSystemJson game;
        bool valid = false;
        game.InitSaveData(valid);
        // The tests rely on these two entries: a plain number and a nested object.
        game.SetValue("MAX_CARRY", 12, SaveMode::Force);
        game.SetValue("statTiers", std::map<std::string, int>{{"speed", 2}}, SaveMode::Force);
    }
    void TearDown() override { fs::remove_all(_dir); }

    struct Outcome {
        int exitCode;
        std::string out;
        std::string err;
    };
    Outcome Inspect(std::vector<const char*> args) { return InspectIn(_dir, std::move(args)); }
    // The folder option goes after the verb's own arguments, so callers can put options such as
    // --file in front of the verb. The pointer from c_str() stays good through the parse because
    // the caller owns dir.
    Outcome InspectIn(const fs::path& dir, std::vector<const char*> args) {
        args.insert(args.begin(), "save");
        args.push_back("--data-dir");
        args.push_back(dir.c_str());
        const CommandLine::Result parsed = ParseArgs(args);
        EXPECT_TRUE(parsed.run && parsed.save) << parsed.message;
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = SaveInspector::Run(*parsed.save, out, err);
        return {exitCode, out.str(), err.str()};
    }
    bool Valid() {
        // A new store holds nothing from earlier writes, so its answer comes from what is on disk,
        // as at the start of a game.
        SaveSystemJson game;
        bool valid = false;
        game.InitSaveData(valid);
        return valid;
    }

    // Every file of the folder with its bytes, to see that nothing changed.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(_dir)) {
            // Tests may put subfolders here; they have no bytes to compare.
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    fs::path _dir;
};

TEST_F(SaveInspectorTest, ReadsWhatTheGameWrote) {
    EXPECT_EQ(Inspect({"verify"}).out, "Save data valid: True\n");
    // get prints a value as compact JSON, while dump indents the whole document.
    EXPECT_EQ(Inspect({"get", "statTiers"}).out, "{\"speed\":2}\n");

    const Outcome dump = Inspect({"dump"});
    EXPECT_EQ(dump.exitCode, 0);
    const nlohmann::json decoded = nlohmann::json::parse(dump.out);
    EXPECT_EQ(decoded.at("MAX_CARRY"), 12);
    EXPECT_EQ(decoded.at("statTiers"), (nlohmann::json{{"speed", 2}}));
    // SetUp did not set _v or _timestamp: the store adds them itself.
    EXPECT_EQ(decoded.at("_v"), 1);
    EXPECT_TRUE(decoded.at("_timestamp").is_string());
    // Parsing ignores white space, so the two-space indent has to be looked for in the raw text.
    EXPECT_NE(dump.out.find("\n  \"MAX_CARRY\": 12"), std::string::npos);  // indented
}

TEST_F(SaveInspectorTest, EditsAreForceWritesThatSignTheFileAgain) {
    // The value is read as JSON and not kept as typed, so the space in [1, 2] is gone when it is
    // printed again.
    EXPECT_EQ(Inspect({"set", "bat_count", "[1, 2]"}).exitCode, 0);
    EXPECT_EQ(Inspect({"get", "bat_count"}).out, "[1,2]\n");
    EXPECT_EQ(Inspect({"remove", "MAX_CARRY"}).exitCode, 0);
    EXPECT_TRUE(Valid());

    EXPECT_EQ(Inspect({"wipe"}).exitCode, 0);
    // A wiped save is still a signed, valid file; what it has lost is the keys, so the get below
    // fails.
    EXPECT_TRUE(Valid());
    EXPECT_EQ(Inspect({"get", "bat_count"}).exitCode, SaveInspector::kFailed);
}

TEST_F(SaveInspectorTest, ReadingOrRemovingNeverMakesOrChangesAFolderOrAFile) {
    // One path does not exist and the other is a folder without files. Both must give the same
    // error, and neither may be altered by the attempt.
    const fs::path absent = _dir / "absent";
    const fs::path empty = _dir / "empty";
    fs::create_directory(empty);
    struct Case {
        fs::path dir;
        std::vector<const char*> args;
        std::string file;
    };
    for (const Case& c : std::vector<Case>{{absent, {"verify"}, "SaveData"},
                                           {absent, {"dump"}, "SaveData"},
                                           {empty, {"get", "MAX_CARRY"}, "SaveData"},
                                           {absent, {"remove", "MAX_CARRY"}, "SaveData"},
                                           {empty, {"--file", "Other", "verify"}, "Other"}}) {
        SCOPED_TRACE(c.args.back());
        const Outcome outcome = InspectIn(c.dir, c.args);
        EXPECT_EQ(outcome.exitCode, SaveInspector::kFailed);
        EXPECT_EQ(outcome.err, "nightfarm: no save file at " + (c.dir / c.file).string() + "\n");
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_TRUE(fs::is_empty(empty));

    // A file without its digest is read and reported, and the missing digest file is not made.
    fs::remove(_dir / "SaveData_hash");
    // Taken after the digest was removed, so a digest file made again by any of the three reads
    // would show up as an extra entry.
    const auto before = Folder();
    EXPECT_EQ(Inspect({"verify"}).out, "Save data valid: False\n");
    EXPECT_EQ(Inspect({"dump"}).exitCode, 0);
    EXPECT_EQ(Inspect({"get", "MAX_CARRY"}).out, "12\n");
    EXPECT_EQ(Folder(), before);
}

TEST_F(SaveInspectorTest, EditingAFileChangedOutsideTheGameIsRefusedUnlessForced) {
    // A trailing space leaves the JSON meaning the same but changes the bytes, which is enough for
    // the digest not to match.
    std::ofstream(_dir / "SaveData", std::ios::app) << " ";
    const auto tampered = Folder();
    for (std::vector<const char*> edit : {std::vector<const char*>{"set", "MAX_CARRY", "99"},
                                          std::vector<const char*>{"remove", "MAX_CARRY"}}) {
        SCOPED_TRACE(edit.front());
        const Outcome refused = Inspect(edit);
        EXPECT_EQ(refused.exitCode, SaveInspector::kFailed);
        EXPECT_EQ(refused.err,
                  "nightfarm: " + (_dir / "SaveData").string() +
                      " was changed outside the game (its digest does not match); --force writes "
                      "it anyway and signs it again\n");
        // The refusal has to come before any write: both the save and its old digest keep their
        // bytes.
        EXPECT_EQ(Folder(), tampered);
    }

    EXPECT_EQ(Inspect({"set", "MAX_CARRY", "99", "--force"}).exitCode, 0);
    // The forced edit also writes a new digest, so the file that was refused above is valid again.
    EXPECT_TRUE(Valid());
    EXPECT_EQ(Inspect({"get", "MAX_CARRY"}).out, "99\n");

    // The game keeps no digest beside its other stores, so an edit of one has nothing to check or sign.
    EXPECT_EQ(Inspect({"--file", "Other", "set", "userId", "\"abc\""}).exitCode, 0);
    EXPECT_EQ(Inspect({"--file", "Other", "verify"}).out, "Save data valid: True\n");
    EXPECT_FALSE(fs::exists(_dir / "Other_hash"));
}

TEST_F(SaveInspectorTest, TamperedFileFailsVerification) {
    std::ofstream(_dir / "SaveData", std::ios::app) << " ";
    const Outcome verify = Inspect({"verify"});

    EXPECT_EQ(verify.exitCode, 1);
    // The verdict is the command's result and goes to standard output even when the exit code is
    // 1, unlike a missing file, which is reported on the error stream.
    EXPECT_EQ(verify.out, "Save data valid: False\n");
}

TEST_F(SaveInspectorTest, MissingRefusedAndBadInputSayWhatAndWhere) {
    struct Case {
        std::vector<const char*> args;
        int exitCode;
        std::string err;  // a fragment of stderr
    };
    // Exit code 1 means that the key asked for is not there. Code 2 means that the request itself
    // is unacceptable: a reserved key, an empty key or a value that is not JSON. In the text {12
    // the reported character 3, counted from 1, is the final 2.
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
        // Just a fragment is compared, so a case can leave out the part of the message it does not
        // care about.
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    // The cases include refused set and remove commands, and none of them may leave the save out
    // of step with its digest.
    EXPECT_TRUE(Valid());
}

TEST(SaveCommandLineTest, VerbsTakeTheirArgumentsAndMistakesAreUsageErrors) {
    // Options are accepted on both sides of the verb: --file stands before set, --data-dir and
    // --force after its arguments.
    const auto set = ParseArgs(
        {"save", "--file", "Analytics", "set", "userId", "\"abc\"", "--data-dir", "/tmp/d", "--force"});
    // Stops the test here on a failed parse, since the lines below read through the optional.
    ASSERT_TRUE(set.run && set.save) << set.message;
    EXPECT_EQ(set.save->verb, SaveCommand::Verb::Set);
    EXPECT_EQ(set.save->file, "Analytics");
    EXPECT_EQ(set.save->key, "userId");
    // The parser passes the value on as raw text, quotes included; reading it as JSON is left to
    // the inspector.
    EXPECT_EQ(set.save->jsonText, "\"abc\"");
    EXPECT_EQ(set.save->dataDir, "/tmp/d");
    EXPECT_TRUE(set.save->force);
    EXPECT_FALSE(ParseArgs({"save", "verify"}).save->force);
    EXPECT_FALSE(ParseArgs({"--headless"}).save);

    // In order: no verb, a missing key, a missing value, an unknown verb, and a file name that
    // leads out of the save folder.
    for (std::vector<const char*> bad : {std::vector<const char*>{"save"},
                                         {"save", "get"},
                                         {"save", "set", "k"},
                                         {"save", "shred"},
                                         {"save", "--file", "../SaveData", "verify"}}) {
        const auto result = ParseArgs(bad);
        EXPECT_FALSE(result.run);
        EXPECT_EQ(result.exitCode, CommandLine::kUsageError);
        // Searching backwards from position 0 can match nowhere but at the start, so this tests
        // for a prefix.
        EXPECT_EQ(result.message.rfind("nightfarm: ", 0), 0u) << result.message;
    }
    EXPECT_EQ(ParseArgs({"save", "--data-dir", "/tmp/d", "shred"}).message,
              "nightfarm: unknown save verb \"shred\"; the verbs are verify, dump, get, set, remove, wipe");
    EXPECT_EQ(ParseArgs({"save"}).message,
              "nightfarm: save needs a verb: verify, dump, get, set, remove, wipe");
}

}  // namespace
