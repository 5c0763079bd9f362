#include "engine/platform/Device.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>

#include "engine/core/Log.h"

namespace engine {
namespace {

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
    if (!out.flush()) {
        LogWarning("cannot store the device id in \"" + file.string() + "\"; this run uses a fresh one");
    }
    return id;
}

}  // namespace

DataDirectory::Result Device::OpenDataDirectory(const std::filesystem::path& requested) {
    DataDirectory::Result opened = DataDirectory::Open(kApplicationName, requested);
    if (opened.Ok()) {
        State().dataDir = opened.path;
        State().deviceId.reset();
    }
    return opened;
}

const std::filesystem::path& Device::PersistentDataPath() {
    if (!State().dataDir) {
        const DataDirectory::Result opened = OpenDataDirectory();
        if (!opened.Ok()) {
            LogError(opened.error);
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
        State().deviceId = ReadDeviceId("/etc/machine-id", PersistentDataPath());
    }
    return *State().deviceId;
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
    return StoreNewId(stored);
}

}  // namespace engine
