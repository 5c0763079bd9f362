/*
 * Checks the event queue that keeps one JSON event per line in a file and mirrors it in memory.
 * Tests prepare the file by hand or through Push, then compare the queue's contents, the file's
 * exact bytes and the logged warnings. Load comes before any other use of a queue. The fixture
 * gives each test its own directory and silences stderr, which it turns on again afterwards.
 */
#include "analytics/GAEventQueue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using Ostravine::Analytics::GAEventQueue;

class GAEventQueueTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/nightfarm-gaqueue-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        engine::SetLogToStderr(false);
    }
    void TearDown() override {
        engine::SetLogToStderr(true);
        fs::remove_all(_dir);
    }
    fs::path File() const { return _dir / "queue"; }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // queue loads it.
    void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
    std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Event(2) is {"category":"design","n":2}. Events with a one-digit n are 27 bytes long, which
    // the byte limits in the batch test build on.
    static std::string Event(int n) { return R"({"category":"design","n":)" + std::to_string(n) + "}"; }

    fs::path _dir;
};

TEST_F(GAEventQueueTest, EventsSurviveAReloadOldestFirstAndRemovedOnesStayGone) {
    {
        // The inner block destroys the first queue before the second one reads the same file.
        GAEventQueue queue(File(), 100);
        queue.Load();
        for (int i = 0; i < 4; ++i) {
            queue.Push(Event(i));
        }
        queue.RemoveFront(1);
    }
    GAEventQueue reloaded(File(), 100);
    reloaded.Load();
    ASSERT_EQ(reloaded.Size(), 3u);
    EXPECT_EQ(reloaded.At(0), Event(1));
    EXPECT_EQ(reloaded.At(2), Event(3));
}

TEST_F(GAEventQueueTest, BadAndTruncatedLinesAreLeftOutNamingFileAndLineAndTheRestStays) {
    WriteFile(Event(0) + "\nnot json\n[1,2]\n" + Event(1) + "\n" + R"({"category":"des)");
    engine::LogCapture log;
    GAEventQueue queue(File(), 100);
    queue.Load();
    ASSERT_EQ(queue.Size(), 2u);
    EXPECT_EQ(queue.At(0), Event(0));
    EXPECT_EQ(queue.At(1), Event(1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, File().string() + ":2: not JSON"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, File().string() + ":3: not an event object"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, File().string() + ":5: truncated"));
    // The file is clean again, so a new event starts on a line of its own.
    queue.Push(Event(2));
    EXPECT_EQ(ReadFile(), Event(0) + "\n" + Event(1) + "\n" + Event(2) + "\n");
}

TEST_F(GAEventQueueTest, AGoodLastLineWithoutItsEndIsKeptAndTheNextEventGoesOnANewLine) {
    // The last event is whole and lacks only its newline, so unlike a truncated line it must be
    // kept.
    WriteFile(Event(0) + "\n" + Event(1));
    GAEventQueue queue(File(), 100);
    queue.Load();
    queue.Push(Event(2));
    EXPECT_EQ(ReadFile(), Event(0) + "\n" + Event(1) + "\n" + Event(2) + "\n");
}

TEST_F(GAEventQueueTest, OverItsCapTheOldestGoAndAreCounted) {
    WriteFile(Event(0) + "\n" + Event(1) + "\n" + Event(2) + "\n");
    engine::LogCapture log;
    GAEventQueue queue(File(), 2);
    queue.Load();
    // Three stored events with a cap of 2 drop Event(0) on load. Each of the two pushes below
    // drops one more, which makes 3.
    EXPECT_EQ(queue.DroppedOverCap(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "1 oldest events over the cap of 2"));
    queue.Push(Event(3));
    queue.Push(Event(4));
    EXPECT_EQ(queue.DroppedOverCap(), 3u);
    EXPECT_EQ(ReadFile(), Event(3) + "\n" + Event(4) + "\n");
}

TEST_F(GAEventQueueTest, ABatchTakesTheOldestThatFitByCountAndBytes) {
    GAEventQueue queue(File(), 100);
    queue.Load();
    for (int i = 0; i < 5; ++i) {
        queue.Push(Event(i));
    }
    std::string json;
    EXPECT_EQ(queue.TakeBatch(3, 1 << 20, json), 3u);
    EXPECT_EQ(json, "[" + Event(0) + "," + Event(1) + "," + Event(2) + "]");
    // Two events need 1 + 27 + 1 + 27 + 1 = 57 bytes with brackets and comma. The limit is
    // exclusive: 58 lets both through, 57 only one.
    const std::size_t two = ("[" + Event(0) + "," + Event(1) + "]").size();
    EXPECT_EQ(queue.TakeBatch(10, two + 1, json), 2u) << "the array stays below the byte limit";
    EXPECT_EQ(queue.TakeBatch(10, two, json), 1u);
    // The limit of 27 equals the bare event, but its array takes 29 bytes, so nothing is taken.
    EXPECT_EQ(queue.TakeBatch(10, Event(0).size(), json), 0u) << "the oldest alone does not fit";
}

TEST_F(GAEventQueueTest, AnUnwritableQueueWarnsOnceAndKeepsEventsInMemory) {
    engine::LogCapture log;
    // The parent directory does not exist, so the file cannot be created.
    GAEventQueue queue(_dir / "missing" / "queue", 100);
    queue.Load();
    queue.Push(Event(0));
    queue.Push(Event(1));
    EXPECT_EQ(queue.Size(), 2u);
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        // Adds 1 for each matching line. Two pushes fail to reach the disk, yet one warning is
        // expected.
        warnings += line.text.find("cannot write the event queue") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

}  // namespace
