/*
 * Checks what loading makes of a save file that is absent, empty, intact, altered, damaged or
 * unreadable. Two results are kept apart: the bool from Load tells whether the check passed, and
 * the store's data tells what was read. A failed digest check still leaves the values usable,
 * while content that cannot be parsed gives an empty store. Tests prepare the files with a writer
 * store or WriteFile, load, and then compare the log, the values and often the next write.
 */
#include "SaveFixture.h"

namespace save_test {
namespace {

using SaveLoadTest = SaveFixture;

// This line spells "true" in lower case, while the digest check logs "True" or "False", so the
// text tells which path a load took.
constexpr const char* kNoHashLine =
    "OSTRAVINE LITE: Save data valid: true - no hashing in use or save file is null";

TEST_F(SaveLoadTest, FirstStartCreatesAnEmptyFileAndIsValid) {
    SaveSystemJson store;
    EXPECT_FALSE(store.HasKey("MAX_CARRY"));  // nothing before the load
    EXPECT_EQ(store.GetValue("MAX_CARRY", 1), 1);

    EXPECT_TRUE(Load(store));
    EXPECT_TRUE(store.IsEmptySave());
    // ReadFile gives nullopt for an absent file, so equality with "" also proves that the load
    // created it.
    EXPECT_EQ(ReadFile("SaveData"), "");
    EXPECT_TRUE(_log.Contains(kNoHashLine));
    EXPECT_EQ(store.GetValue("MAX_CARRY", 1), 1);
    EXPECT_EQ(store.Path(), PathOf("SaveData"));

    store.SaveData(SaveMode::Force);
    EXPECT_FALSE(store.IsEmptySave());
}

// With a digest file present, an empty save logs the digest check's "True" line, not kNoHashLine
// as on a first start.
TEST_F(SaveLoadTest, ZeroByteFileWithADigestFileIsValidAndEmpty) {
    WriteFile("SaveData", "");
    WriteFile("SaveData_hash", R"({"hash":"\"AAAAAAAAAAAAAAAAAAAAAA==\""})");
    SaveSystemJson store;

    EXPECT_TRUE(Load(store));
    EXPECT_TRUE(_log.Contains("OSTRAVINE LITE: Save data valid: True"));
    EXPECT_EQ(store.Data()->size(), 0u);
}

TEST_F(SaveLoadTest, FileWrittenByTheGameIsValidAndLoads) {
    {
        // The block destroys the writer before the second store loads. There is no WaitForWriter,
        // so the test relies on the forced write being on disk once the destructor has finished.
        SaveSystemJson writer;
        Load(writer);
        writer.SetValue("MAX_CARRY", 12, SaveMode::Force);
    }
    SaveSystemJson store;
    _log.Clear();

    EXPECT_TRUE(Load(store));
    EXPECT_TRUE(_log.Contains("OSTRAVINE LITE: Save data valid: True"));
    EXPECT_EQ(store.GetValue("MAX_CARRY", 0), 12);
}

// Each way the file or its digest differs from what the game last wrote: the check fails, the line
// says so, and the values on disk are used all the same.
TEST_F(SaveLoadTest, ChangedFileOrMissingDigestIsReportedAndStillLoaded) {
    struct Case {
        const char* name;
        std::function<void(SaveLoadTest&)> tamper;
        int expected;
    };
    const std::vector<Case> cases = {
        {"one character changed",
         [](SaveLoadTest& t) {
             std::string bytes = t.ReadFile("SaveData").value();
             // The search includes both quotes, so it cannot hit the timestamp, which begins "12/.
             // The replacement has the same length and stays valid JSON: 92 loads, but the digest
             // still belongs to the old bytes.
             bytes.replace(bytes.find("\"12\""), 4, "\"92\"");
             t.WriteFile("SaveData", bytes);
         },
         92},
        {"digest file deleted", [](SaveLoadTest& t) { fs::remove(t.PathOf("SaveData_hash")); }, 12},
        {"digest without hash", [](SaveLoadTest& t) { t.WriteFile("SaveData_hash", R"({"_v":"3"})"); }, 12},
        {"digest not base64", [](SaveLoadTest& t) { t.WriteFile("SaveData_hash", R"({"hash":"\"%%\""})"); },
         12},
        {"digest file broken", [](SaveLoadTest& t) { t.WriteFile("SaveData_hash", "{"); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Cases share one folder, so each starts by forcing 12 again; after the first case the
            // file still holds 92.
            SaveSystemJson writer;
            Load(writer);
            writer.SetValue("MAX_CARRY", 12, SaveMode::Force);
        }
        c.tamper(*this);
        // Drops the lines of the writer's load, so that the "False" line can only come from the
        // load under test.
        _log.Clear();
        SaveSystemJson store;

        EXPECT_FALSE(Load(store));
        EXPECT_TRUE(_log.Contains("OSTRAVINE LITE: Save data valid: False"));
        EXPECT_EQ(store.GetValue("MAX_CARRY", 0), c.expected);

        store.SaveData(SaveMode::Force);  // the next write signs the file again
        EXPECT_TRUE(Load(store));
    }
}

TEST_F(SaveLoadTest, DamagedFileLogsTheParserMessageLoadsEmptyAndIsReplacedByTheNextWrite) {
    // Some cases are broken JSON, others are valid JSON of the wrong shape. In the fourth, the
    // leading byte order mark is accepted and the complaint is about the byte FF, which is not
    // valid UTF-8.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "parse error"},
        {"[\"a\"]", "expected a JSON object"},
        {R"({"a":5})", "member \"a\" is not a string"},
        {"\xEF\xBB\xBF{\"a\":\"\xFF\"}", "invalid string"},
        {"null", "expected a JSON object"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        WriteFile("SaveData", bytes);
        SaveSystemJson store("SaveData", UseHash::No);
        _log.Clear();

        Load(store);
        // An ASSERT, because the checks below index the second line and would read past the end of
        // a shorter log.
        ASSERT_EQ(_log.Lines().size(), 2u);
        EXPECT_EQ(_log.Lines()[1].level, engine::LogLevel::Error);
        EXPECT_TRUE(_log.Lines()[1].text.starts_with("OSTRAVINE LITE: ")) << _log.Lines()[1].text;
        EXPECT_TRUE(_log.Contains(reason)) << _log.Lines()[1].text;
        EXPECT_TRUE(_log.Contains(PathOf("SaveData").string()));
        EXPECT_EQ(store.Data()->size(), 0u);

        store.SetValue("MAX_CARRY", 2, SaveMode::Force);
        store.WaitForWriter();
        EXPECT_EQ(Member("SaveData", "MAX_CARRY"), "2");
    }
}

TEST_F(SaveLoadTest, UnreadableFileLogsTheInputOutputErrorAndLoadsEmpty) {
    // A directory under the file's name exists but cannot be read as a file, even by root, whom
    // permission bits would not stop.
    fs::create_directory(PathOf("SaveData"));
    SaveSystemJson store("SaveData", UseHash::No);

    Load(store);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "OSTRAVINE LITE: cannot read"));
    EXPECT_EQ(store.Data()->size(), 0u);
}

TEST_F(SaveLoadTest, DigestOffLogsTheNoHashingLineAndQuietLoadLogsNothing) {
    WriteFile("SaveData", R"({"a":"1"})");
    SaveSystemJson store("SaveData", UseHash::No);

    EXPECT_TRUE(Load(store));
    EXPECT_TRUE(_log.Contains(kNoHashLine));

    _log.Clear();
    // Load would log an error for this content; HashInit must stay silent and still end up with
    // empty data.
    WriteFile("SaveData", "{");
    SaveSystemJson quiet;
    quiet.HashInit();
    EXPECT_TRUE(_log.Lines().empty());
    EXPECT_EQ(quiet.Data()->size(), 0u);
}

TEST_F(SaveLoadTest, LoadingAgainDropsWhatTheCooldownHeldBack) {
    SaveSystemJson store("SaveData", UseHash::No);
    Load(store);
    store.SetValue("a", 1, SaveMode::Force);
    // Skip changes memory only, so the file keeps 1 and the reload must replace the 2.
    store.SetValue("a", 2, SaveMode::Skip);

    Load(store);
    EXPECT_EQ(store.GetValue("a", 0), 1);
}

TEST_F(SaveLoadTest, NonIntegerCounterStartsAgainAtZeroWithAWarning) {
    // Besides text that is no integer, this covers 2^63 - 1, the largest signed 64-bit value,
    // where adding one would overflow.
    for (const std::string stored : {"many", "", "9223372036854775807", "1.5"}) {
        WriteFile("SaveData", nlohmann::json{{"_v", stored}, {"a", "1"}}.dump());
        SaveSystemJson store("SaveData", UseHash::No);
        Load(store);
        // Clearing after the load shows that the warning comes from the save.
        _log.Clear();

        store.SaveData(SaveMode::Force);
        store.WaitForWriter();
        EXPECT_EQ(Member("SaveData", "_v"), "0") << stored;
        EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "the write counter starts again at 0"))
            << stored;
        store.SaveData(SaveMode::Force);
        store.WaitForWriter();
        EXPECT_EQ(Member("SaveData", "_v"), "1");
    }
}

}  // namespace
}  // namespace save_test
