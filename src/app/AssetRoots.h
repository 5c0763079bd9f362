#pragma once

#include <filesystem>
#include <string>

// Where the game reads its content. An installed game keeps it beside its executable, in the
// layout `cmake --install` makes (PREFIX/bin/nightfarm, PREFIX/share/nightfarm/assets and
// .../generated-assets); a game run from its build tree reads the sources' assets/ and the build's
// generated-assets/; `--assets DIR` names the content root outright.
class AssetRoots {
public:
    struct Result {
        std::filesystem::path assets;     // the content root
        std::filesystem::path generated;  // the build's own content (the build number); may not exist
        std::string error;                // empty, or one line saying why `requested` cannot serve
        bool Ok() const { return error.empty(); }
    };

    // The roots for the game at `executable`, with `requested` (empty: none asked) as the content root;
    // `buildTree` is where the game looks when nothing is installed beside it. With neither, and none
    // asked, there is no content to play: an error.
    static Result Locate(const std::filesystem::path& executable, const std::string& requested,
                         const Result& buildTree = BuildTree());
    // The roots this build was made from: the sources' assets/ and the build's generated-assets/.
    static Result BuildTree();
    // The running program's own file, as the system knows it; empty when it cannot tell.
    static std::filesystem::path RunningExecutable();
};
