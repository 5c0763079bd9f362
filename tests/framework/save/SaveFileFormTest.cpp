/*
 * Pins down the exact form of the save file and of the digest file beside it. A store file is a
 * JSON object whose members are all strings, each the JSON text of a value, plus the stamps
 * _timestamp and _v. The tests load a store on the fixture's empty folder, force writes past the
 * cooldown, wait for the writer and then read the files back, since reading earlier could find
 * older bytes.
 */
#include <algorithm>

#include "SaveFixture.h"

namespace save_test {
namespace {

using SaveFileFormTest = SaveFixture;

TEST_F(SaveFileFormTest, OneLineObjectOfStringMembersWithStampsAndNoByteOrderMark) {
    SaveSystemJson store;
    Load(store);
    store.SetValue("MAX_CARRY", 12, SaveMode::Force);
    store.SetValue("tutorial_fight_completed", true, SaveMode::Force);
    store.WaitForWriter();

    const std::string bytes = ReadFile("SaveData").value();
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(bytes.front(), '{');
    // Members come in byte order of their keys: 'M' sorts before '_', and '_' before 't'. The
    // counter starts at 0, so the second forced write carries "1".
    EXPECT_EQ(
        bytes,
        R"({"MAX_CARRY":"12","_timestamp":"12/18/2026 01:30:58","_v":"1","tutorial_fight_completed":"true"})");
}

TEST_F(SaveFileFormTest, TimestampIsLocalTimeInMonthDayYearForm) {
    // Replaces the fixture's pinned moment. The single-digit month, day and second show the zero
    // padding, and hour 17 shows the 24-hour clock.
    engine::LocalClock::Pin({2027, 3, 4, 17, 5, 9});
    SaveSystemJson store;
    Load(store);
    store.SaveData(SaveMode::Force);
    store.WaitForWriter();

    EXPECT_EQ(Member("SaveData", "_timestamp"), "03/04/2027 17:05:09");
}

TEST_F(SaveFileFormTest, CounterStartsAtZeroRisesByOneAndWipingStartsItAgain) {
    SaveSystemJson store;
    Load(store);
    std::vector<std::string> versions;
    for (int i = 0; i < 3; ++i) {
        store.SetValue("k", i, SaveMode::Force);
        store.WaitForWriter();
        versions.push_back(Member("SaveData", "_v"));
    }
    // Wiping writes the file by itself, with no SaveData call, and leaves just the two stamps.
    store.RemoveAllData();
    store.WaitForWriter();

    EXPECT_EQ(versions, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(FileJson("SaveData"), (nlohmann::json{{"_timestamp", kMomentText}, {"_v", "0"}}));
}

TEST_F(SaveFileFormTest, CounterOfAnotherLoadGoesOnFromTheStoredNumber) {
    WriteFile("SaveData", R"({"_v":"41","MAX_CARRY":"3"})");
    SaveSystemJson store("SaveData", UseHash::No);
    Load(store);
    store.SaveData(SaveMode::Force);
    store.WaitForWriter();

    EXPECT_EQ(Member("SaveData", "_v"), "42");
    EXPECT_EQ(Member("SaveData", "MAX_CARRY"), "3");
}

TEST_F(SaveFileFormTest, DigestFileHoldsTheBase64HmacOfTheSaveFileBytes) {
    SaveSystemJson store;
    Load(store);
    store.SetValue("MAX_CARRY", 12, SaveMode::Force);
    store.WaitForWriter();
    // Waiting after each write lets both reach the disk separately, so the digest file is written
    // twice and its own counter goes from 0 to 1.
    store.SetValue("MAX_CARRY", 13, SaveMode::Force);
    store.WaitForWriter();

    const nlohmann::json digestFile = FileJson("SaveData_hash");
    EXPECT_EQ(digestFile.at("hash").get<std::string>(), ExpectedDigestText("SaveData"));
    // The member is itself JSON text, so the inner parse strips the quotes before the base64 is
    // decoded.
    EXPECT_EQ(SaveDigest::FromBase64(
                  nlohmann::json::parse(digestFile.at("hash").get<std::string>()).get<std::string>())
                  ->size(),
              SaveDigest::kSize);
    EXPECT_EQ(digestFile.at("_v").get<std::string>(), "1");  // the digest store stamps its own writes
    EXPECT_EQ(digestFile.at("_timestamp").get<std::string>(), kMomentText);
}

TEST_F(SaveFileFormTest, DigestOffWritesNoDigestFile) {
    SaveSystemJson store("Analytics", false, 0.f, UseHash::No);
    Load(store);
    store.SetValue("userId", std::string("abc"), SaveMode::Force);
    store.WaitForWriter();

    EXPECT_EQ(Member("Analytics", "userId"), "\"abc\"");
    EXPECT_FALSE(fs::exists(PathOf("Analytics_hash")));
}

TEST_F(SaveFileFormTest, DigestKeyIsTheSevenDigitNumberOfTheSettingsAsset) {
    const std::string& key = SaveSettings::Get().digestKey;
    EXPECT_EQ(key.size(), 7u);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) << key;
}

TEST_F(SaveFileFormTest, HmacMd5MatchesTheRfc2202Vector) {
    // ExpectedDigestText computes with this same function, so the published vector is what ties
    // those comparisons to standard HMAC-MD5. The message comes first and the key second.
    const Bytes digest = SaveDigest::HmacMd5("what do ya want for nothing?", "Jefe");
    EXPECT_EQ(SaveDigest::ToUpperHex(digest), "750C783E6AB0B503EAA86E310A5DB738");
}

}  // namespace
}  // namespace save_test
