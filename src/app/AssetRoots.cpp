/*
 * Chooses the folders the game reads its content from. Locate starts from the build tree's roots,
 * replaces both with the installed ones when those exist, and lets a requested folder override the
 * content root alone.
 */
#include "app/AssetRoots.h"

#include <system_error>

namespace {

// The installed data folder, relative to the folder of the installed executable.
const std::filesystem::path kInstalledData = NIGHTFARM_INSTALLED_DATA_FROM_BIN;

}  // namespace

AssetRoots::Result AssetRoots::Locate(const std::filesystem::path& executable, const std::string& requested,
                                      const Result& buildTree) {
    Result result = buildTree;
    std::error_code error;
    // Folds ".." by text alone: from /opt/bin, "../share" gives /opt/share.
    const std::filesystem::path installed = (executable.parent_path() / kInstalledData).lexically_normal();
    // RunningExecutable returns an empty path on failure; joined to that, the installed folder
    // would be looked up from the working directory.
    if (!executable.empty() && std::filesystem::is_directory(installed / "assets", error)) {
        result.assets = installed / "assets";
        result.generated = installed / "generated-assets";
    }
    // A request that is no folder is an error, even when installed content was found.
    if (!requested.empty()) {
        if (!std::filesystem::is_directory(requested, error)) {
            result.error = "--assets: " + requested + " is not a folder";
        }
        result.assets = std::filesystem::absolute(requested, error);
    } else if (!std::filesystem::is_directory(result.assets, error)) {
        // A copied game without its content, or a build whose sources have moved.
        result.error = "no game content: neither " + (installed / "assets").string() + " nor " +
                       result.assets.string() + " is a folder; --assets DIR names where it is";
    }
    return result;
}

AssetRoots::Result AssetRoots::BuildTree() {
    Result result;
    result.assets = NIGHTFARM_ASSETS_DIR;
    result.generated = NIGHTFARM_GENERATED_ASSETS_DIR;
    return result;
}

std::filesystem::path AssetRoots::RunningExecutable() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}
