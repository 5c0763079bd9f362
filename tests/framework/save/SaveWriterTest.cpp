#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "SaveFixture.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "framework/save/PendingSaveWriter.h"

namespace save_test {
namespace {

using namespace std::chrono_literals;

// True once `condition` holds, false when it still does not after ten seconds.
bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A digest file that is a named pipe: the writer, which reads the old digest file before it writes the
// new one, hangs in that read until `Release` opens the other end. The save file of that write is on
// the disk by then, so a test can act while a write is under way, at a moment it knows.
class StalledDigest {
public:
    explicit StalledDigest(const fs::path& path) : _path(path) { EXPECT_EQ(mkfifo(path.c_str(), 0644), 0); }
    // Returns once the writer got past the stall.
    void Release() const {
        const bool released = Eventually([this] {
            const int end = open(_path.c_str(), O_WRONLY | O_NONBLOCK);  // fails until the writer reads
            return end >= 0 && close(end) == 0;
        });
        EXPECT_TRUE(released) << "the writer never reached the digest file";
    }

private:
    fs::path _path;
};

class SaveWriterTest : public SaveFixture {
protected:
    bool OnDisk(const std::string& key, const std::string& text) const {
        const auto bytes = ReadFile("SaveData");
        const nlohmann::json file = nlohmann::json::parse(bytes.value_or(""), nullptr, false);
        return file.is_object() && file.contains(key) && file.at(key) == text;
    }
};

TEST_F(SaveWriterTest, WritesAskedForWhileOneIsUnderWayCollapseIntoTheNewestInOrder) {
    SaveSystemJson store;
    Load(store);
    const StalledDigest stall(PathOf("SaveData_hash"));
    std::vector<int> heard;
    const auto record = [&heard](int round) {
        return [&heard, round](bool saved) { heard.push_back(saved ? round : -round); };
    };
    store.SetValue("round", 1, SaveMode::Force, record(1));
    ASSERT_TRUE(Eventually([this] { return OnDisk("round", "1"); }));

    for (int round = 2; round <= 50; ++round) {
        store.SetValue("round", round, SaveMode::Force, record(round));
    }
    EXPECT_EQ(store.GetValue("round", 0), 50);  // the caller reads what it wrote at once
    store.ReportFinishedWrites();
    EXPECT_TRUE(heard.empty()) << "a callback before its digest is on the disk";
    EXPECT_TRUE(OnDisk("round", "1"));

    stall.Release();
    store.WaitForWriter();
    std::vector<int> inOrder;
    for (int round = 1; round <= 50; ++round) {
        inOrder.push_back(round);
    }
    EXPECT_EQ(heard, inOrder);
    EXPECT_TRUE(OnDisk("round", "50"));
    EXPECT_EQ(Member("SaveData", "_v"), "49");
    EXPECT_EQ(Member("SaveData_hash", "hash"), ExpectedDigestText("SaveData"));
    const SaveWriter::Progress progress = store.WriterProgress();
    EXPECT_EQ(progress.handedOver, 50u);
    EXPECT_EQ(progress.written, 50u);
    EXPECT_EQ(progress.absorbed, 48u);  // 2 to 50 went to the disk as one write
}

TEST_F(SaveWriterTest, CallbacksRunOnTheGameThreadInTheFrameAfterTheDiskAndSaveDataCanWait) {
    SaveSystemJson store;
    engine::testing::TestWorld world;
    Load(store);
    world.GetWorld().PersistentScene().CreateNode("Save").AddComponent<PendingSaveWriter>().Construct(store);
    world.Step();
    std::vector<std::thread::id> threads;
    store.SetValue("a", 1, SaveMode::Force,
                   [&threads](bool) { threads.push_back(std::this_thread::get_id()); });
    ASSERT_TRUE(Eventually([&store] { return store.WriterProgress().written == 1; }));
    EXPECT_TRUE(threads.empty());

    world.Step();
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});

    bool saved = false;
    store.SaveData(SaveMode::Normal, [&saved](bool result) { saved = result; });
    EXPECT_TRUE(saved);
    EXPECT_EQ(Member("SaveData", "_v"), "1");
}

TEST_F(SaveWriterTest, ASceneChangeWaitsForTheWriterSoCallbacksRunWhileTheOldSceneIsThere) {
    SaveSystemJson store;
    engine::testing::TestWorld world;
    Load(store);
    world.GetWorld().PersistentScene().CreateNode("Save").AddComponent<PendingSaveWriter>().Construct(store);
    auto& scenes = world.GetWorld().Service<engine::SceneManager>();
    scenes.Register(2, "Next", [](engine::Scene&) {});
    const engine::Ref<engine::Node> oldSceneNode(world.CreateNode("Old"));
    world.Step();
    const StalledDigest stall(PathOf("SaveData_hash"));
    std::vector<bool> oldSceneThere;
    store.SetValue("levelIndex", 1, SaveMode::Force,
                   [&](bool) { oldSceneThere.push_back(static_cast<bool>(oldSceneNode)); });
    std::thread disk([&stall] {
        std::this_thread::sleep_for(200ms);  // a slow disk: the frame must wait for it
        stall.Release();
    });

    scenes.LoadScene(2);
    world.Step();
    disk.join();
    EXPECT_EQ(oldSceneThere, std::vector<bool>{true});
    EXPECT_FALSE(oldSceneNode);
    EXPECT_EQ(Member("SaveData", "levelIndex"), "1");
}

}  // namespace
}  // namespace save_test
