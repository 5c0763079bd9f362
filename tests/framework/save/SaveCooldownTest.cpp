/*
 * Checks which writes reach the disk and which the one-second cooldown keeps in memory. SetValue
 * changes the value in memory at once, while the save mode and the world's time decide whether the
 * file follows. A writer does the file work behind the call, so tests run WaitForWriter before
 * they look at files or callbacks. WritePendingChange, pausing and quitting are checked without
 * that wait: the data must be on disk when they return.
 */
#include "SaveFixture.h"
#include "engine/testing/TestWorld.h"
#include "framework/save/PendingSaveWriter.h"

namespace save_test {
namespace {

// The main store's settings on a world whose real time the test moves by exact frames.
class SaveCooldownTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        _world.Step();  // the cooldown counts only once a write happened after the clock started
        Load(_store);
    }
    void TearDown() override {
        _store.WaitForWriter();  // before the folder goes
        SaveFixture::TearDown();
    }
    std::function<void(bool)> Record() {
        return [this](bool saved) { _callbacks.push_back(saved); };
    }
    std::string OnDisk(const std::string& key) const { return Member("SaveData", key); }

    // Frames last 0.1 s, so StepSeconds(0.5) runs five of them.
    engine::testing::TestWorld _world{{}, 0.1f};
    SaveSystemJson _store{"SaveData", true, 1.0f};
    std::vector<bool> _callbacks;
};

TEST_F(SaveCooldownTest, NormalWritesInsideTheCooldownStayInMemoryUntilOnePassesAfterIt) {
    _store.SetValue("MAX_CARRY", 1, SaveMode::Normal, Record());
    _world.StepSeconds(0.5);
    _store.SetValue("bat_count", 2, SaveMode::Normal, Record());
    _store.WaitForWriter();

    EXPECT_EQ(_callbacks, std::vector<bool>{true});
    EXPECT_EQ(OnDisk("MAX_CARRY"), "1");
    EXPECT_FALSE(FileJson("SaveData").contains("bat_count"));
    EXPECT_EQ(_store.GetValue("bat_count", 0), 2);

    // 0.5 s + 0.6 s puts the next write 1.1 s after the first, past the 1.0 s cooldown. It saves
    // the whole map, so bat_count lands on disk with it. Three requests carried a callback, yet
    // just two reports arrive.
    _world.StepSeconds(0.6);
    _store.SetValue("MAX_CARRY", 3, SaveMode::Normal, Record());
    _store.WaitForWriter();
    EXPECT_EQ(_callbacks, (std::vector<bool>{true, true}));
    EXPECT_EQ(OnDisk("MAX_CARRY"), "3");
    EXPECT_EQ(OnDisk("bat_count"), "2");
    EXPECT_EQ(Member("SaveData_hash", "hash"), ExpectedDigestText("SaveData"));
}

TEST_F(SaveCooldownTest, ForcePassesTheCooldownAndSkipNeverWrites) {
    _store.SetValue("a", 1, SaveMode::Normal, Record());
    _store.SetValue("a", 2, SaveMode::Force, Record());
    _store.WaitForWriter();
    EXPECT_EQ(OnDisk("a"), "2");

    // Far past the cooldown, so it is the save mode alone that keeps the next two requests off the
    // disk and their callbacks silent.
    _world.StepSeconds(5.0);
    _store.SetValue("a", 3, SaveMode::Skip, Record());
    _store.SaveData(SaveMode::Skip, Record());
    _store.WaitForWriter();
    EXPECT_EQ(OnDisk("a"), "2");
    EXPECT_EQ(_callbacks, (std::vector<bool>{true, true}));
}

TEST_F(SaveCooldownTest, PendingChangeIsWrittenOnRequestAndOnlyWhenThereIsOne) {
    _store.SetValue("a", 1, SaveMode::Normal);
    _store.SetValue("a", 2, SaveMode::Normal);  // held back
    _store.WritePendingChange();
    EXPECT_EQ(OnDisk("a"), "2");
    EXPECT_EQ(Member("SaveData_hash", "hash"), ExpectedDigestText("SaveData"));

    // The counter rises with a write of the file, so an unchanged number shows that the second
    // call wrote nothing.
    const std::string version = OnDisk("_v");
    _store.WritePendingChange();
    EXPECT_EQ(OnDisk("_v"), version);
}

TEST_F(SaveCooldownTest, PauseAndQuitWriteWhatTheCooldownHeldBack) {
    _world.CreateNode("Save").AddComponent<PendingSaveWriter>().Construct(_store);
    _world.Step();

    _store.SetValue("cow_Timer", 1.5f, SaveMode::Normal);
    _store.SetValue("cow_Timer", 2.5f, SaveMode::Normal);
    _world.GetWorld().SetApplicationPaused(true);
    EXPECT_EQ(OnDisk("cow_Timer"), "2.5");

    // The test steps no frame after the cow_Timer writes, so the cooldown still holds this value
    // back, and resuming must not flush it.
    _store.SetValue("bloodOrbCapacity", 9, SaveMode::Normal);
    _world.GetWorld().SetApplicationPaused(false);
    EXPECT_FALSE(FileJson("SaveData").contains("bloodOrbCapacity"));
    _world.GetWorld().Quit();
    EXPECT_EQ(OnDisk("bloodOrbCapacity"), "9");
}

}  // namespace
}  // namespace save_test
