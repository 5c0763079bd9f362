#include <string>

#include <gtest/gtest.h>

#include "analytics/SHA256Util.h"
#include "analytics/UserIdManager.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveFixture.h"

namespace analytics_test {
namespace {

using namespace Ostravine::Analytics;

TEST(SHA256UtilTest, ReproducesThePublishedVectorsInLowercaseHex) {
    EXPECT_EQ(SHA256Util::Hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(SHA256Util::Hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(SHA256Util::Hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(SHA256Util::Hash(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

class UserIdTest : public save_test::SaveFixture {
protected:
    std::string DeviceHash() const { return SHA256Util::Hash(engine::Device::UniqueDeviceId()); }
    // The store's own file as the game would find it at its next start.
    nlohmann::json AnalyticsFile() { return FileJson(UserIdManager::kFileName); }
};

TEST_F(UserIdTest, TheFirstLaunchStoresTheDeviceHashUnderUserIdAndNothingElse) {
    const std::string id = UserIdManager().GetUserId();
    EXPECT_EQ(id, DeviceHash());
    EXPECT_TRUE(UserIdManager::IsUserId(id));
    const nlohmann::json file = AnalyticsFile();
    EXPECT_EQ(file.at("userId").get<std::string>(), nlohmann::json(id).dump());
    EXPECT_EQ(file.size(), 3u) << file.dump();  // with the store's "_timestamp" and "_v"
    EXPECT_FALSE(std::filesystem::exists(PathOf("Analytics_hash")));
}

TEST_F(UserIdTest, AStoredIdIsKeptEvenWhenTheDeviceIdentifierChanged) {
    const std::string earlier(64, 'a');
    {
        save_test::SaveSystemJson store("Analytics", save_test::UseHash::No);
        Load(store);
        store.SetValue("userId", earlier, save_test::SaveMode::Force);
    }
    EXPECT_EQ(UserIdManager().GetUserId(), earlier);
    EXPECT_EQ(UserIdManager().GetUserId(), earlier);
}

// A damaged file or an id that is not one of ours gives the same id again: the device's.
TEST_F(UserIdTest, ADamagedFileOrATamperedIdIsDerivedAgain) {
    for (const char* content :
         {"{not json", R"({"userId": "\"\""})", R"({"userId": "\"ABC\""})", R"({"userId": "42"})",
          R"({"userId": "\"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\""})"}) {
        SCOPED_TRACE(content);
        WriteFile(UserIdManager::kFileName, content);
        EXPECT_EQ(UserIdManager().GetUserId(), DeviceHash());
        EXPECT_EQ(Member(UserIdManager::kFileName, "userId"), nlohmann::json(DeviceHash()).dump());
    }
}

// The id is still handed out when the store cannot keep it: start-up must not wait on the disk.
TEST_F(UserIdTest, AStoreThatCannotBeWrittenStillGivesTheId) {
    std::filesystem::create_directories(PathOf(UserIdManager::kFileName) / "in-the-way");
    EXPECT_EQ(UserIdManager().GetUserId(), DeviceHash());
    EXPECT_TRUE(std::filesystem::is_directory(PathOf(UserIdManager::kFileName)));
}

}  // namespace
}  // namespace analytics_test
