#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Ostravine::Lite::Utils {

// Whole-file reads and crash-safe whole-file writes for the save store. Failures throw
// std::system_error whose text names the file and the reason.
class SaveFile {
public:
    // ---- Writing -------------------------------------------------------------------
    // Writes `bytes` to "<path>.tmp" beside the file, flushes it to the disk, renames it over `path`
    // and flushes the directory. A crash or a failure at any point leaves either the old file or the
    // new one at `path`, never a part of one.
    static void WriteAtomically(const std::filesystem::path& path, std::string_view bytes);
    static void CreateEmpty(const std::filesystem::path& path);  // an empty file where none is

    // ---- Reading -------------------------------------------------------------------
    static std::string ReadAll(const std::filesystem::path& path);
};

}  // namespace Ostravine::Lite::Utils
