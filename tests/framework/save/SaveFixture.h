#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveDigest.h"
#include "framework/save/SaveSettings.h"
#include "framework/save/SaveSystemJson.h"

namespace save_test {

using namespace Ostravine::Lite::Utils;
namespace fs = std::filesystem;

// A fresh data directory for every test, the log captured and kept off the console, and the local
// clock pinned so that "_timestamp" is known.
class SaveFixture : public ::testing::Test {
protected:
    static constexpr engine::LocalDateTime kMoment{2026, 12, 18, 1, 30, 58};
    static constexpr const char* kMomentText = "12/18/2026 01:30:58";

    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        ASSERT_TRUE(engine::Device::OpenDataDirectory(_dir).Ok());
        engine::SetLogToStderr(false);
        engine::LocalClock::Pin(kMoment);
    }
    void TearDown() override {
        engine::LocalClock::Unpin();
        engine::SetLogToStderr(true);
        fs::remove_all(_dir);
    }

public:  // the helpers are also for tables of cases written as lambdas
    fs::path PathOf(const std::string& name) const { return _dir / name; }
    std::optional<std::string> ReadFile(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    nlohmann::json FileJson(const std::string& name) const {
        return nlohmann::json::parse(ReadFile(name).value());
    }
    // The content of one member of a store file, which is the JSON text of the stored value.
    std::string Member(const std::string& file, const std::string& key) const {
        return FileJson(file).at(key).get<std::string>();
    }
    // The digest the game would store for the bytes of `file` now.
    std::string ExpectedDigestText(const std::string& file) const {
        const Bytes digest = SaveDigest::HmacMd5(ReadFile(file).value(), SaveSettings::Get().digestKey);
        return nlohmann::json(SaveDigest::ToBase64(digest)).dump();
    }
    // A loaded main-store-like store on the fixture's folder.
    static bool Load(SaveSystemJson& store) {
        bool valid = false;
        store.InitSaveData(valid);
        return valid;
    }

protected:
    fs::path _dir;
    engine::LogCapture _log;
};

}  // namespace save_test
