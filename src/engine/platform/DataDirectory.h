#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The per-user folder a game keeps its saves and its log in: `$XDG_DATA_HOME/<game>`, else
// `$HOME/.local/share/<game>`, unless the player names another one. Failures come back as a message
// for the player, never as an exception: a bad folder is bad input, not a crash.
class DataDirectory {
public:
    struct Result {
        std::filesystem::path path;  // the directory, which exists when `error` is empty
        std::string error;           // one line naming the folder and what went wrong
        bool Ok() const { return error.empty(); }
    };

    // ---- Resolving -----------------------------------------------------------------
    // The default folder of `gameName`, or an empty path when neither XDG_DATA_HOME nor HOME holds an
    // absolute path (relative values are ignored, as the XDG rules say).
    static std::filesystem::path DefaultFor(std::string_view gameName);

    // ---- Opening -------------------------------------------------------------------
    // `requested` (made absolute) when it is not empty, otherwise the default folder; created with
    // its parents if it is missing.
    static Result Open(std::string_view gameName, const std::filesystem::path& requested = {});
};

}  // namespace engine
