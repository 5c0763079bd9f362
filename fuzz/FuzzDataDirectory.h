#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

// One scratch data directory for the whole fuzzing run, removed at exit, with the log kept quiet: a
// damaged save is logged on every input, and the fuzzer's own output is what matters.
inline const std::filesystem::path& FuzzDataDirectory() {
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/nightfarm-fuzz-XXXXXX";
        std::filesystem::path made = mkdtemp(pattern);
        engine::Device::OpenDataDirectory(made);
        engine::SetLogToStderr(false);
        std::atexit([] { std::filesystem::remove_all(FuzzDataDirectory()); });
        return made;
    }();
    return dir;
}

inline void WriteFuzzFile(const std::string& name, std::string_view bytes) {
    std::ofstream(FuzzDataDirectory() / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
