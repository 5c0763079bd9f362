/*
 * Checks how the folder for saved data is chosen and created: a requested path first, then
 * XDG_DATA_HOME, then HOME. Each test sets the environment it needs, calls DataDirectory::Open and
 * inspects the returned path or error as well as the disk. The environment belongs to the whole
 * process, so the fixture saves both variables before a test and restores them afterwards, and all
 * folders lie in a scratch directory that is deleted at the end.
 */
#include "engine/platform/DataDirectory.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Points XDG_DATA_HOME and HOME into a scratch folder and puts both variables back afterwards.
class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart, and clearing it first
        // removes what an aborted run left behind, which could make a creation check pass by
        // accident.
        _scratch = fs::temp_directory_path() /
                   ("nightfarm-datadir-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_scratch);
        fs::create_directories(_scratch);
        _savedXdg = Read("XDG_DATA_HOME");
        _savedHome = Read("HOME");
    }
    // GoogleTest runs this even when an ASSERT ends the test early, so the changed variables do
    // not leak into later tests.
    void TearDown() override {
        Restore("XDG_DATA_HOME", _savedXdg);
        Restore("HOME", _savedHome);
        fs::remove_all(_scratch);
    }

    // Copies the value, because a later setenv may invalidate the pointer from getenv. Nullopt
    // means unset, which is kept apart from set but empty.
    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    fs::path _scratch;
    std::optional<std::string> _savedXdg;
    std::optional<std::string> _savedHome;
};

TEST_F(DataDirectoryTest, XdgDataHomeWinsAndTheFolderIsCreated) {
    setenv("XDG_DATA_HOME", (_scratch / "xdg").c_str(), 1);
    // Both variables are usable here and point to different folders, so the result shows which one
    // takes precedence.
    setenv("HOME", (_scratch / "home").c_str(), 1);

    const auto result = engine::DataDirectory::Open("nightfarm");

    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.path, _scratch / "xdg" / "nightfarm");
    EXPECT_TRUE(fs::is_directory(result.path));
}

// An unset, empty or relative XDG_DATA_HOME is not a usable folder: HOME decides.
TEST_F(DataDirectoryTest, FallsBackToHomeWhenXdgDataHomeIsNotAnAbsolutePath) {
    setenv("HOME", (_scratch / "home").c_str(), 1);
    // The cast gives all three elements one type; a bare nullptr would keep the list's type from
    // being deduced. From the second pass on the folder already exists, so Open must accept that
    // too.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(xdg ? std::string("XDG_DATA_HOME=\"") + xdg + "\"" : "XDG_DATA_HOME unset");
        if (xdg) {
            setenv("XDG_DATA_HOME", xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }

        const auto result = engine::DataDirectory::Open("nightfarm");

        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.path, _scratch / "home" / ".local" / "share" / "nightfarm");
        EXPECT_TRUE(fs::is_directory(result.path));
    }
}

TEST_F(DataDirectoryTest, NoUsableVariableIsAnError) {
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "", 1);

    EXPECT_TRUE(engine::DataDirectory::DefaultFor("nightfarm").empty());
    const auto result = engine::DataDirectory::Open("nightfarm");
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find("HOME"), std::string::npos) << result.error;
}

TEST_F(DataDirectoryTest, RequestedFolderWinsOverTheEnvironment) {
    setenv("XDG_DATA_HOME", (_scratch / "xdg").c_str(), 1);
    // Two levels are missing, so the parents have to be created as well.
    const fs::path requested = _scratch / "saves" / "deep";

    const auto result = engine::DataDirectory::Open("nightfarm", requested);

    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.path, requested);
    EXPECT_TRUE(fs::is_directory(requested));
    // The folder that lost is not created as a side effect.
    EXPECT_FALSE(fs::exists(_scratch / "xdg"));
}

// Saves must not move when something changes the working directory later.
TEST_F(DataDirectoryTest, RelativeRequestedFolderIsMadeAbsolute) {
    const fs::path relative = fs::relative(_scratch / "relative", fs::current_path());

    const auto result = engine::DataDirectory::Open("nightfarm", relative);

    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.path.is_absolute()) << result.path;
    // Compares the files behind the paths, not their text, since an absolute path built from a
    // relative one may still contain ".." parts.
    EXPECT_TRUE(fs::equivalent(result.path, _scratch / "relative"));
}

// A regular file in the way cannot be worked around, not even by root: both a file at the path and
// a file as one of its parents are refused with the path in the message.
TEST_F(DataDirectoryTest, UncreatableFolderIsAnErrorNamingIt) {
    const fs::path file = _scratch / "file";
    std::ofstream(file) << "not a folder";
    for (const fs::path& requested : {file, file / "below"}) {
        SCOPED_TRACE(requested.string());

        const auto result = engine::DataDirectory::Open("nightfarm", requested);

        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(requested.string()), std::string::npos) << result.error;
        // The message must fit on one line.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

}  // namespace
