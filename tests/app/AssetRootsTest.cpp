/*
 * Checks where the game looks for its content, using real folders under a temporary directory.
 * Locate gets the path of the executable, the folder asked for (empty for none) and the build
 * tree's roots, and returns either the chosen roots or an error text. The tests take places away
 * one by one to show the order of choice.
 */
#include "app/AssetRoots.h"

#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A prefix as `cmake --install` lays it out, and a build tree of sources elsewhere.
class AssetRootsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-roots-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        fs::create_directories(_dir / "prefix/bin");
        fs::create_directories(_dir / "prefix/share/nightfarm/assets");
        fs::create_directories(_dir / "sources/assets");
        _buildTree.assets = _dir / "sources/assets";
        // Never created, and neither is the installed generated-assets, yet the results below are
        // Ok: a missing generated folder is no error.
        _buildTree.generated = _dir / "build/generated-assets";
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path _dir;
    AssetRoots::Result _buildTree;
};

TEST_F(AssetRootsTest, InstalledContentBesideTheGameComesFirstThenTheBuildTreeThenNone) {
    // The executable need not exist, as only its path counts: from prefix/bin/nightfarm the
    // content is sought in prefix/share/nightfarm/assets.
    const AssetRoots::Result installed = AssetRoots::Locate(_dir / "prefix/bin/nightfarm", "", _buildTree);
    EXPECT_TRUE(installed.Ok()) << installed.error;
    EXPECT_EQ(installed.assets, _dir / "prefix/share/nightfarm/assets");
    EXPECT_EQ(installed.generated, _dir / "prefix/share/nightfarm/generated-assets");

    // Here the installed place would be build/share/nightfarm/assets, which is no folder, so the
    // build tree is taken.
    const AssetRoots::Result built = AssetRoots::Locate(_dir / "build/src/nightfarm", "", _buildTree);
    EXPECT_TRUE(built.Ok()) << built.error;
    EXPECT_EQ(built.assets, _buildTree.assets);
    EXPECT_EQ(built.generated, _buildTree.generated);

    // A copied game whose sources have gone: one line naming both places, not a run with no scene.
    fs::remove_all(_dir / "sources");
    const AssetRoots::Result none = AssetRoots::Locate(_dir / "copy/nightfarm", "", _buildTree);
    EXPECT_EQ(none.error, "no game content: neither " + (_dir / "share/nightfarm/assets").string() + " nor " +
                              _buildTree.assets.string() + " is a folder; --assets DIR names where it is");
}

TEST_F(AssetRootsTest, AskedForContentOverridesBothAndMustBeAFolder) {
    const fs::path mine = _dir / "mine";
    fs::create_directory(mine);
    const AssetRoots::Result asked =
        AssetRoots::Locate(_dir / "prefix/bin/nightfarm", mine.string(), _buildTree);
    EXPECT_TRUE(asked.Ok()) << asked.error;
    EXPECT_EQ(asked.assets, mine);

    fs::remove_all(_dir / "sources");
    const std::string missing = (_dir / "nowhere").string();
    // With all places gone, the error still speaks only of the folder that was asked for.
    EXPECT_EQ(AssetRoots::Locate(_dir / "copy/nightfarm", missing, _buildTree).error,
              "--assets: " + missing + " is not a folder");
}

}  // namespace
