/*
 * Checks the device's identity, its persistent data path and the facts it reports about the
 * platform. ReadDeviceId takes the machine id file and the storage folder as arguments, so the
 * tests can feed it files from a temporary directory instead of the system's own. The data path is
 * state kept by Device between calls, while ReleaseNumbers turns text into text and is covered by
 * a table.
 */
#include "engine/platform/Device.h"

#include <stdlib.h>

#include <fstream>
#include <set>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place with a unique suffix, so the pattern must be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/nightfarm-device-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(_dir / name) << text;
        return _dir / name;
    }

    fs::path _dir;
};

TEST_F(DeviceTest, MachineIdIsTheDeviceIdWhenItIsOne) {
    const fs::path machineId = Write("machine-id", "0123456789abcdef0123456789abcdef\n");

    EXPECT_EQ(engine::Device::ReadDeviceId(machineId, _dir), "0123456789abcdef0123456789abcdef");
    // A usable machine id is returned without its newline and leaves no stored id behind.
    EXPECT_FALSE(fs::exists(_dir / engine::Device::kDeviceIdFile));
}

// Missing, unreadable or not a machine id: a random id is made once, stored, and read back ever after.
TEST_F(DeviceTest, WithoutAMachineIdAStoredRandomIdStaysTheSame) {
    // The last entry is a directory, which exists but cannot be read as a file.
    const std::vector<fs::path> notIds = {_dir / "absent", Write("empty", ""),
                                          Write("early", "uninitialized\n"), Write("short", "0123\n"), _dir};
    std::set<std::string> ids;
    for (const fs::path& notId : notIds) {
        const std::string id = engine::Device::ReadDeviceId(notId, _dir);
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    // All five calls share one storage folder: the first makes the id and the other four read it
    // back.
    EXPECT_EQ(ids.size(), 1u);

    fs::remove(_dir / engine::Device::kDeviceIdFile);
    // Deleting the stored file is what makes a new id; the missing machine id alone does not.
    EXPECT_NE(engine::Device::ReadDeviceId(_dir / "absent", _dir), *ids.begin());  // a new device
}

TEST_F(DeviceTest, OpenedDataDirectoryIsThePersistentPathAndAFailedOpenKeepsIt) {
    ASSERT_TRUE(engine::Device::OpenDataDirectory(_dir / "saves").Ok());
    EXPECT_EQ(engine::Device::PersistentDataPath(), _dir / "saves");

    // A regular file stands where the parent folder should be, so the folder cannot be created.
    const auto refused = engine::Device::OpenDataDirectory(Write("file", "x") / "saves");
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(engine::Device::PersistentDataPath(), _dir / "saves");
}

}  // namespace

namespace {

struct ReleaseCase {
    const char* name;
    const char* release;
    const char* numbers;
};

class DeviceReleaseTest : public testing::TestWithParam<ReleaseCase> {};

TEST_P(DeviceReleaseTest, KeepsTheLeadingNumbersOnly) {
    // At most three numbers are kept and reading stops at the first other text: "6.1.0-13-amd64"
    // gives "6.1.0". A trailing dot is dropped, and text without a leading number gives "0".
    EXPECT_EQ(engine::Device::ReleaseNumbers(GetParam().release), GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, DeviceReleaseTest,
    testing::Values(ReleaseCase{"debian_kernel", "6.1.0-13-amd64", "6.1.0"},
                    ReleaseCase{"four_parts", "10.0.19045.1", "10.0.19045"},
                    ReleaseCase{"trailing_dot", "5.15.", "5.15"}, ReleaseCase{"one_number", "14", "14"},
                    ReleaseCase{"no_number", "unknown", "0"}, ReleaseCase{"empty", "", "0"}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// The values depend on the machine running the test, so only their presence can be checked.
TEST(DeviceFactsTest, AreNeverEmpty) {
    EXPECT_FALSE(engine::Device::Platform().empty());
    EXPECT_FALSE(engine::Device::OperatingSystemVersion().empty());
    EXPECT_FALSE(engine::Device::Manufacturer().empty());
    EXPECT_FALSE(engine::Device::Model().empty());
}

}  // namespace
