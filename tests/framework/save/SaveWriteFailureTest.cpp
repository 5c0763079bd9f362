/*
 * Checks what the store does when a file cannot be written: the error comes out of WaitForWriter,
 * the callback stays silent, the value remains readable in memory and a later write gets through.
 * Each test blocks a file, sets a value, waits for the failure, then unblocks the file and writes
 * again.
 */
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
        // The first write must be finished before a test blocks a file, or the block could hit
        // this write instead.
        _store.WaitForWriter();
    }
    void TearDown() override {
        _store.WaitForWriter();  // before the folder goes
        SaveFixture::TearDown();
    }
    void Block(const std::string& file) const { fs::create_directory(PathOf(file + ".tmp")); }
    // fs::remove deletes a folder only when it is empty, so nothing may be put into the blocking
    // folder.
    void Unblock(const std::string& file) const { fs::remove(PathOf(file + ".tmp")); }

    engine::testing::TestWorld _world{{}, 0.1f};
    SaveSystemJson _store{"SaveData", true, 1.0f};
};

TEST_F(SaveWriteFailureTest, FailedFileOrDigestWriteIsLoggedCallsNoCallbackAndHoldsNoLaterWriteBack) {
    for (const std::string blocked : {"SaveData", "SaveData_hash"}) {
        SCOPED_TRACE(blocked);
        // Lets world time pass so that the successful Normal write of the round before does not
        // hold back the one below.
        _world.StepSeconds(2.0);
        const auto saveBefore = ReadFile("SaveData");
        const auto digestBefore = ReadFile("SaveData_hash");
        Block(blocked);
        _log.Clear();
        bool called = false;

        _store.SetValue("a", 2, SaveMode::Normal, [&](bool) { called = true; });
        EXPECT_THROW(_store.WaitForWriter(), std::system_error);
        EXPECT_FALSE(called);
        EXPECT_EQ(ReadFile("SaveData_hash"), digestBefore);
        // The save file is written before its digest. With only the digest blocked it may already
        // hold the new value, so it is compared only when it was itself blocked.
        if (blocked == "SaveData") {
            EXPECT_EQ(ReadFile("SaveData"), saveBefore);
        }
        EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "OSTRAVINE LITE: cannot create \"" +
                                                               PathOf(blocked + ".tmp").string() + "\""));

        // No cooldown holds the next Normal write back: it goes straight through and signs the file.
        Unblock(blocked);
        // Compared as numbers because as text "10" would sort before "9".
        const int lastVersion = std::stoi(Member("SaveData", "_v"));
        _store.SetValue("a", 3, SaveMode::Normal, [&](bool saved) { called = saved; });
        _store.WaitForWriter();
        EXPECT_TRUE(called);
        EXPECT_GT(std::stoi(Member("SaveData", "_v")), lastVersion);
        EXPECT_EQ(Member("SaveData", "a"), "3");
        EXPECT_EQ(Member("SaveData_hash", "hash"), ExpectedDigestText("SaveData"));
    }
}

TEST_F(SaveWriteFailureTest, ValueOfAFailedWriteStaysInMemoryAndIsWrittenAtThePause) {
    Block("SaveData");
    _store.SetValue("a", 2, SaveMode::Force);
    EXPECT_THROW(_store.WaitForWriter(), std::system_error);
    EXPECT_EQ(_store.GetValue("a", 0), 2);

    Unblock("SaveData");
    // No value is set again: the change left over from the failed write is what gets written. The
    // file is read right after, so this call must finish the write before it returns.
    _store.WritePendingChange();
    EXPECT_EQ(Member("SaveData", "a"), "2");
}

}  // namespace
}  // namespace save_test
