#include <poll.h>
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
// and over, until it is killed. After every write it asks for (handed to the store's writer, not yet
// on the disk) it sends one byte down `done`.
[[noreturn]] void WriteForever(int done) {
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
        const char byte = 1;
        if (write(done, &byte, 1) != 1) {
            _exit(1);
        }
    }
}

// Waits for the child's next write; false when it died instead.
bool NextWriteDone(int done) {
    char byte = 0;
    return read(done, &byte, 1) == 1;
}

bool WriteDoneSinceLastLook(int done) {
    pollfd watch{done, POLLIN, 0};
    return poll(&watch, 1, 0) == 1 && NextWriteDone(done);
}

// Returns as soon as a temporary file of a write under way is on disk, or after a few whole writes in
// which it never caught one: a kill then is sure to land inside the write itself.
void WaitUntilMidWrite(const SaveFixture& fixture, int done) {
    for (int writes = 0; writes < 3;) {
        if (fs::exists(fixture.PathOf("SaveData.tmp")) || fs::exists(fixture.PathOf("SaveData_hash.tmp"))) {
            return;
        }
        writes += WriteDoneSinceLastLook(done);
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

// A digest file on the disk, if there is one, is whole: JSON holding a digest.
void ExpectWholeDigestFile(const SaveFixture& fixture) {
    const auto bytes = fixture.ReadFile("SaveData_hash");
    if (!bytes || bytes->empty()) {
        return;
    }
    const nlohmann::json file = nlohmann::json::parse(*bytes, nullptr, false);
    EXPECT_TRUE(file.is_object() && file.contains("hash")) << "digest file: " << *bytes;
}

// Forks a child that writes forever; `done` gets the reading end of its pipe.
pid_t StartWriter(int& done) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        WriteForever(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    done = pipeEnds[0];
    return child;
}

void KillWriter(pid_t child, int done) {
    ::kill(child, SIGKILL);
    close(done);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

using SaveKillTest = SaveFixture;

TEST_F(SaveKillTest, FileOnDiskIsAlwaysAWholeVersionWhateverMomentTheWriterDies) {
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> partOfAWrite(0.0, 1.0);
    int lastRound = 0;
    int interruptedWrites = 0;
    std::chrono::steady_clock::duration cycle{};
    for (int kill = 0; kill < kKills; ++kill) {
        int done = -1;
        const pid_t child = StartWriter(done);
        ASSERT_GE(child, 0);
        // The kill lands at a random moment of one whole write cycle, timed on this machine as it runs
        // now, so a slow build or a busy machine still kills mid-write rather than before the first one.
        ASSERT_TRUE(NextWriteDone(done)) << "kill " << kill;
        if (kill == 0) {
            const auto cycleStart = std::chrono::steady_clock::now();
            ASSERT_TRUE(NextWriteDone(done));
            cycle = std::chrono::steady_clock::now() - cycleStart;
        }
        // Every other kill waits for a write to be under way, so that dying halfway through one is
        // tested on every run however the timing falls on a busy machine.
        if (kill % 2 == 1) {
            WaitUntilMidWrite(*this, done);
        } else {
            std::this_thread::sleep_for(
                std::chrono::duration_cast<std::chrono::microseconds>(cycle * partOfAWrite(random)));
        }
        ASSERT_NO_FATAL_FAILURE(KillWriter(child, done));

        interruptedWrites += fs::exists(PathOf("SaveData.tmp")) || fs::exists(PathOf("SaveData_hash.tmp"));
        const int round = RoundOnDisk(*this);
        ASSERT_GE(round, lastRound) << "kill " << kill;
        ExpectWholeDigestFile(*this);
        lastRound = round;
    }
    // Not a vacuous run: the writers got on with it, and some died halfway through a write.
    EXPECT_GT(lastRound, 5);
    EXPECT_GT(interruptedWrites, 3);
}

// The kill lands right after a burst of writes, while most of them still wait for the writer or
// are collapsing into one: whatever was queued, the files on the disk are whole versions.
TEST_F(SaveKillTest, FilesOnDiskAreWholeVersionsWhenTheProcessDiesWithWritesQueued) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> burst(1, 8);
    int lastRound = 0;
    int killedWithWritesQueued = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int done = -1;
        const pid_t child = StartWriter(done);
        ASSERT_GE(child, 0);
        const int asked = burst(random);
        for (int write = 0; write < asked; ++write) {
            ASSERT_TRUE(NextWriteDone(done)) << "kill " << kill;
        }
        ASSERT_NO_FATAL_FAILURE(KillWriter(child, done));

        const int round = RoundOnDisk(*this);
        ASSERT_GE(round, lastRound) << "kill " << kill;
        ExpectWholeDigestFile(*this);
        killedWithWritesQueued += round < lastRound + asked;  // the child had asked for lastRound + asked
        lastRound = round;
    }
    EXPECT_GT(killedWithWritesQueued, 3) << "the kills never caught a write still queued";
}

}  // namespace
}  // namespace save_test
