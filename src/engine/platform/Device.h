#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/DataDirectory.h"

namespace engine {

// What the game may know about the machine it runs on: where its files live, which build it is and
// which device it is. The game reads these facts here and nowhere else.
class Device {
public:
    static constexpr std::string_view kApplicationName = "nightfarm";  // names the default data directory

    // ---- Data directory -----------------------------------------------------------------
    // Opens `requested` (or the per-user default when empty) as the persistent data directory, creating
    // it if needed. On failure the previous directory stays in use.
    static DataDirectory::Result OpenDataDirectory(const std::filesystem::path& requested = {});
    // The directory opened last; the first call without one opens the default, and logs an error and
    // gives an empty path (the working directory) when even that fails.
    static const std::filesystem::path& PersistentDataPath();

    // ---- Application ----------------------------------------------------------------------
    static std::string_view ApplicationVersion();  // the version string of this build

    // ---- Identity --------------------------------------------------------------------------
    // Stable across runs on one machine: the machine id where it is readable, else a random id kept in
    // the data directory. Read once per data directory.
    static const std::string& UniqueDeviceId();
    // The id from `machineIdFile` when it holds one (32 hexadecimal digits), else the one stored in
    // `dataDir`, made and stored there first if there is none.
    static std::string ReadDeviceId(const std::filesystem::path& machineIdFile,
                                    const std::filesystem::path& dataDir);

    static constexpr const char* kDeviceIdFile = "device_id";  // in the data directory

    // ---- System and hardware -----------------------------------------------------------
    static std::string_view Platform();  // "linux", "android", "windows" or "mac_osx"
    // The system's release as up to three dot-separated numbers ("6.1.0"), or "0" when unreadable.
    static const std::string& OperatingSystemVersion();
    static const std::string& Manufacturer();  // who made the machine, or "unknown"
    static const std::string& Model();         // the machine's model name, or "unknown"
    // The leading numbers of a release text, at most three of them ("6.1.0-13-amd64" -> "6.1.0").
    static std::string ReleaseNumbers(std::string_view release);
};

}  // namespace engine
