/*
 * Checks that session and fail counts carry over from run to run through one file, and that
 * unusable content restarts the count with a warning. A run is played by a new GASessionFile on
 * the same path, in a temporary folder the fixture makes and removes.
 */
#include "analytics/GASessionFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using Ostravine::Analytics::GASessionFile;

class GASessionFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-gasession-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _file = fs::path(pattern) / "session";
        engine::SetLogToStderr(false);
    }
    void TearDown() override {
        engine::SetLogToStderr(true);
        fs::remove_all(_file.parent_path());
    }
    fs::path _file;
};

TEST_F(GASessionFileTest, SessionsAndFailsAreCountedAcrossRuns) {
    {
        GASessionFile first(_file);
        EXPECT_EQ(first.StartSession(), 1);
        first.CountFail("3");
        first.CountFail("3");
    }
    GASessionFile second(_file);
    EXPECT_EQ(second.StartSession(), 2);
    EXPECT_EQ(second.CompleteAttempt("3"), 3) << "two fails last run, then the completion";
    // The completion above cleared the fails of "3", so this one counts only itself.
    EXPECT_EQ(second.CompleteAttempt("3"), 1);
    EXPECT_EQ(GASessionFile(_file).StartSession(), 3);
}

TEST_F(GASessionFileTest, ADamagedFileIsNamedAndSessionsAreCountedAnew) {
    for (const char* text :
         {"{\"session_num\":", "[]", "{\"session_num\":-4}", "{\"session_num\":2,\"fails\":7}"}) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before GASessionFile reads it.
        std::ofstream(_file) << text;
        engine::LogCapture log;
        EXPECT_EQ(GASessionFile(_file).StartSession(), 1) << text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, _file.string() + ": not a session record"))
            << text;
    }
}

}  // namespace
