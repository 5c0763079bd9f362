/*
 * Picks the requested folder or a per-user default, makes it absolute, creates it and reports a
 * failure as text in the result.
 */
#include "engine/platform/DataDirectory.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// An environment variable that holds an absolute path, or an empty path.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) {
        return {};
    }
    std::filesystem::path path(value);
    // An empty value is not absolute either, so it counts as unset and the caller moves on to its
    // next choice.
    return path.is_absolute() ? path : std::filesystem::path();
}

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

}  // namespace

std::filesystem::path DataDirectory::DefaultFor(std::string_view gameName) {
    if (auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg / gameName;
    }
    if (auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / gameName;
    }
    return {};
}

DataDirectory::Result DataDirectory::Open(std::string_view gameName, const std::filesystem::path& requested) {
    Result result{requested.empty() ? DefaultFor(gameName) : requested, {}};
    if (result.path.empty()) {
        result.error = "no data directory: neither XDG_DATA_HOME nor HOME is an absolute path";
        return result;
    }
    std::error_code error;
    // Made absolute before use, so a later change of the working directory does not point the path
    // elsewhere.
    result.path = std::filesystem::absolute(result.path, error);
    // A folder that is already there is no error, so later runs pass through here as well.
    std::filesystem::create_directories(result.path, error);
    if (error) {
        result.error = "cannot create data directory " + Quoted(result.path) + ": " + error.message();
    } else if (!std::filesystem::is_directory(result.path, error)) {
        result.error = "data directory " + Quoted(result.path) + " exists but is not a directory";
    }
    return result;
}

}  // namespace engine
