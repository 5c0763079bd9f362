#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "SaveFixture.h"

namespace save_test {
namespace {

constexpr int kKeys = 4000;  // a map of about 60 KB of text
constexpr int kKills = 60;

// The child: from the round the file holds, writes a map whose every value is the round number, over
// and over, until it is killed.
[[noreturn]] void WriteForever() {
    engine::SetLogToStderr(false);
    SaveSystemJson store;
    bool valid = false;
    store.InitSaveData(valid);
    std::map<std::string, int> map;
    for (int round = store.GetValue("round", 0) + 1;; ++round) {
        for (int i = 0; i < kKeys; ++i) {
            map["cow_" + std::to_string(i)] = round;
        }
        store.SetValue("round", round, SaveMode::Skip);
        store.SetValue("big", map, SaveMode::Force);
    }
}

// The round of the file on disk; fails the test unless the file is a whole version: every value of
// the map equal to the round written with it. An absent or empty file is round 0.
int RoundOnDisk(const SaveFixture& fixture) {
    const auto bytes = fixture.ReadFile("SaveData");
    if (!bytes || bytes->empty()) {
        return 0;
    }
    const nlohmann::json file = nlohmann::json::parse(*bytes, nullptr, false);
    EXPECT_FALSE(file.is_discarded()) << "not JSON: " << bytes->size() << " bytes";
    if (file.is_discarded() || !file.contains("big")) {
        return file.is_discarded() ? -1 : 0;
    }
    const int round = std::stoi(file.at("round").get<std::string>());
    const auto map = nlohmann::json::parse(file.at("big").get<std::string>());
    EXPECT_EQ(map.size(), static_cast<std::size_t>(kKeys));
    for (const auto& [key, value] : map.items()) {
        if (value.get<int>() != round) {
            ADD_FAILURE() << key << " holds " << value << " in round " << round;
            break;
        }
    }
    return round;
}

using SaveKillTest = SaveFixture;

TEST_F(SaveKillTest, FileOnDiskIsAlwaysAWholeVersionWhateverMomentTheWriterDies) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delayMicroseconds(0, 50000);
    int lastRound = 0;
    int interruptedWrites = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WriteForever();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        interruptedWrites += fs::exists(PathOf("SaveData.tmp")) || fs::exists(PathOf("SaveData_hash.tmp"));
        const int round = RoundOnDisk(*this);
        ASSERT_GE(round, lastRound) << "kill " << kill;
        lastRound = round;
    }
    // Not a vacuous run: the writers got on with it, and some died halfway through a write.
    EXPECT_GT(lastRound, 5);
    EXPECT_GT(interruptedWrites, 3);
}

}  // namespace
}  // namespace save_test
