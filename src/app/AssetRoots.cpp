#include "app/AssetRoots.h"

#include <system_error>

namespace {

// The installed data folder, relative to the folder of the installed executable.
const std::filesystem::path kInstalledData = NIGHTFARM_INSTALLED_DATA_FROM_BIN;

}  // namespace

AssetRoots::Result AssetRoots::Locate(const std::filesystem::path& executable, const std::string& requested) {
    Result result;
    std::error_code error;
    const std::filesystem::path installed = executable.parent_path() / kInstalledData;
    if (!executable.empty() && std::filesystem::is_directory(installed / "assets", error)) {
        result.assets = (installed / "assets").lexically_normal();
        result.generated = (installed / "generated-assets").lexically_normal();
    } else {
        result.assets = NIGHTFARM_ASSETS_DIR;
        result.generated = NIGHTFARM_GENERATED_ASSETS_DIR;
    }
    if (!requested.empty()) {
        if (!std::filesystem::is_directory(requested, error)) {
            result.error = "--assets: " + requested + " is not a folder";
        }
        result.assets = std::filesystem::absolute(requested, error);
    }
    return result;
}

std::filesystem::path AssetRoots::RunningExecutable() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}
