/*
 * Gathers facts about the machine and keeps them, so their files are read on first use. The data
 * directory and the device id share one state: opening a directory stores its path and drops the
 * id, which the next `UniqueDeviceId` call takes from the machine's id file, the directory or a
 * random source, in that order. System version, maker and model sit in function statics and stay
 * the same for the whole run.
 */
#include "engine/platform/Device.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>

#include <sys/utsname.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// An unset `dataDir` means none was opened yet; a set but empty one means that opening the default
// failed.
struct DeviceState {
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> deviceId;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// A machine id is 32 lowercase hexadecimal digits; systemd writes "uninitialized" early in boot.
std::optional<std::string> ReadId(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string id;
    // `>>` takes the first word without its line end; a missing file fails here, and so does
    // "uninitialized" with its 13 letters.
    if (!(in >> id) || id.size() != 32 || !std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        })) {
        return std::nullopt;
    }
    return id;
}

std::string RandomId() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id(32, '0');
    for (char& c : id) {
        c = "0123456789abcdef"[digit(device)];
    }
    return id;
}

std::string StoreNewId(const std::filesystem::path& file) {
    const std::string id = RandomId();
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    // The flush makes a failed write show here; a file that could not be opened fails the same
    // test.
    if (!out.flush()) {
        LogWarning("cannot store the device id in \"" + file.string() + "\"; this run uses a fresh one");
    }
    return id;
}

// The first line of a firmware fact, or "unknown" when the machine does not tell.
std::string ReadFact(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.pop_back();
    }
    return line.empty() ? "unknown" : line;
}

}  // namespace

DataDirectory::Result Device::OpenDataDirectory(const std::filesystem::path& requested) {
    DataDirectory::Result opened = DataDirectory::Open(kApplicationName, requested);
    if (opened.Ok()) {
        State().dataDir = opened.path;
        // The id can depend on the directory, so it is read again on demand; references handed out
        // by `UniqueDeviceId` end here.
        State().deviceId.reset();
    }
    return opened;
}

const std::filesystem::path& Device::PersistentDataPath() {
    if (!State().dataDir) {
        const DataDirectory::Result opened = OpenDataDirectory();
        if (!opened.Ok()) {
            LogError(opened.error);
            // Remembering the failure gives later calls a value to return and keeps them from
            // trying and logging again.
            State().dataDir = std::filesystem::path();
        }
    }
    return *State().dataDir;
}

std::string_view Device::ApplicationVersion() {
    return NIGHTFARM_VERSION;
}

const std::string& Device::UniqueDeviceId() {
    if (!State().deviceId) {
        // The argument opens the data directory if none is open, even when the machine id is
        // readable; that resets the id before this assignment sets it.
        State().deviceId = ReadDeviceId("/etc/machine-id", PersistentDataPath());
    }
    return *State().deviceId;
}

std::string_view Device::Platform() {
#if defined(__ANDROID__)
    return "android";
#elif defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "mac_osx";
#else
    return "linux";
#endif
}

const std::string& Device::OperatingSystemVersion() {
    static const std::string version = [] {
        utsname names{};
        return ReleaseNumbers(uname(&names) == 0 ? names.release : "");
    }();
    return version;
}

const std::string& Device::Manufacturer() {
    static const std::string manufacturer = ReadFact("/sys/class/dmi/id/sys_vendor");
    return manufacturer;
}

const std::string& Device::Model() {
    static const std::string model = ReadFact("/sys/class/dmi/id/product_name");
    return model;
}

std::string Device::ReleaseNumbers(std::string_view release) {
    std::string numbers;
    std::size_t i = 0;
    // "6.1-rc1" gives 6, then 1 after the dot, and stops at the dash: "6.1". A dot is written only
    // ahead of a further number, so "6." gives "6".
    for (int part = 0; part < 3; ++part) {
        const std::size_t start = i;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
            ++i;
        }
        if (i == start) {
            break;
        }
        numbers += (part > 0 ? "." : "") + std::string(release.substr(start, i - start));
        if (i >= release.size() || release[i] != '.') {
            break;
        }
        ++i;
    }
    return numbers.empty() ? "0" : numbers;
}

std::string Device::ReadDeviceId(const std::filesystem::path& machineIdFile,
                                 const std::filesystem::path& dataDir) {
    if (auto id = ReadId(machineIdFile)) {
        return *id;
    }
    const std::filesystem::path stored = dataDir / kDeviceIdFile;
    if (auto id = ReadId(stored)) {
        return *id;
    }
    // Also reached when the stored id is malformed; the file is then overwritten.
    return StoreNewId(stored);
}

}  // namespace engine
