#include <system_error>

#include "SaveFixture.h"
#include "engine/testing/TestWorld.h"

namespace save_test {
namespace {

// A folder where the temporary file of a write must go makes that write fail like a full disk would.
class SaveWriteFailureTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        _world.Step();
        Load(_store);
        _store.SetValue("a", 1, SaveMode::Force);
    }
    void Block(const std::string& file) const { fs::create_directory(PathOf(file + ".tmp")); }
    void Unblock(const std::string& file) const { fs::remove(PathOf(file + ".tmp")); }

    engine::testing::TestWorld _world{{}, 0.1f};
    SaveSystemJson _store{"SaveData", true, 1.0f};
};

TEST_F(SaveWriteFailureTest, FailedFileOrDigestWriteLeavesBothFilesAndCallsNoCallback) {
    for (const std::string blocked : {"SaveData", "SaveData_hash"}) {
        SCOPED_TRACE(blocked);
        _world.StepSeconds(2.0);
        const auto saveBefore = ReadFile("SaveData");
        const auto digestBefore = ReadFile("SaveData_hash");
        Block(blocked);
        _log.Clear();
        bool called = false;

        EXPECT_THROW(_store.SetValue("a", 2, SaveMode::Normal, [&](bool) { called = true; }),
                     std::system_error);
        EXPECT_FALSE(called);
        EXPECT_EQ(ReadFile("SaveData_hash"), digestBefore);
        if (blocked == "SaveData") {
            EXPECT_EQ(ReadFile("SaveData"), saveBefore);
        }
        EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "OSTRAVINE LITE: cannot create \"" +
                                                               PathOf(blocked + ".tmp").string() + "\""));

        // No cooldown was stamped: the next Normal write goes straight through, counting on from the last.
        Unblock(blocked);
        const int lastVersion = std::stoi(Member("SaveData", "_v"));
        _store.SetValue("a", 3, SaveMode::Normal, [&](bool saved) { called = saved; });
        EXPECT_TRUE(called);
        EXPECT_EQ(Member("SaveData", "_v"), std::to_string(lastVersion + 1));
        EXPECT_EQ(Member("SaveData_hash", "hash"), ExpectedDigestText("SaveData"));
    }
}

TEST_F(SaveWriteFailureTest, ValueOfAFailedWriteStaysInMemoryAndIsWrittenLater) {
    Block("SaveData");
    EXPECT_THROW(_store.SetValue("a", 2, SaveMode::Force), std::system_error);
    EXPECT_EQ(_store.GetValue("a", 0), 2);

    Unblock("SaveData");
    _store.WritePendingChange();
    EXPECT_EQ(Member("SaveData", "a"), "2");
}

}  // namespace
}  // namespace save_test
