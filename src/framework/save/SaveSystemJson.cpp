#include "framework/save/SaveSystemJson.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveFile.h"
#include "framework/save/SaveSettings.h"

namespace Ostravine::Lite::Utils {
namespace {

constexpr const char* kPrefix = "OSTRAVINE LITE: ";
constexpr const char* kNoHashLine =
    "OSTRAVINE LITE: Save data valid: true - no hashing in use or save file is null";

// The invariant culture's general date and time: 12/18/2026 01:30:58.
std::string Timestamp() {
    const engine::LocalDateTime now = engine::LocalClock::Now();
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", now.month, now.day, now.year, now.hour,
                  now.minute, now.second);
    return text;
}

float RealTime() {
    return static_cast<float>(engine::Time::RealTimeSinceStartup());
}

SaveSystemJson::SavedData ToSavedData(const nlohmann::json& document) {
    if (!document.is_object()) {
        throw std::invalid_argument("expected a JSON object, got " + std::string(document.type_name()));
    }
    SaveSystemJson::SavedData data;
    for (const auto& [key, member] : document.items()) {
        if (!member.is_string()) {
            throw std::invalid_argument("member \"" + key + "\" is not a string but a " +
                                        std::string(member.type_name()));
        }
        data.emplace(key, member.get<std::string>());
    }
    return data;
}

std::string Serialize(const SaveSystemJson::SavedData& data) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, text] : data) {
        document[key] = text;
    }
    return SaveValueText::Dump(document);
}

}  // namespace

SaveSystemJson::SaveSystemJson(std::string fileName, bool saveCooldown, float saveCooldownFrequency,
                               UseHash useHash)
    : _fileName(std::move(fileName)),
      _saveCooldown(saveCooldown),
      _saveCooldownFrequency(saveCooldownFrequency),
      _useHash(useHash == UseHash::Yes) {}

SaveSystemJson::SaveSystemJson(std::string fileName, UseHash useHash)
    : SaveSystemJson(std::move(fileName), false, 1.0f, useHash) {}

// ---- Loading ------------------------------------------------------------------------------

void SaveSystemJson::InitSaveData(bool& saveDataValid) {
    saveDataValid = LoadData(true);
}

void SaveSystemJson::HashInit() {
    LoadData(false);
}

bool SaveSystemJson::LoadData(bool withLogLines) {
    bool valid = false;
    std::error_code error;
    if (!std::filesystem::exists(Path(), error)) {
        try {
            SaveFile::CreateEmpty(Path());
        } catch (const std::system_error& createError) {
            if (withLogLines) {
                engine::LogError(kPrefix + std::string(createError.what()));
            }
        }
        _isEmptySave = true;
        valid = true;
    } else if (!_isEmptySave && _useHash) {
        valid = IsSaveDataValid();
    } else {
        valid = true;
    }
    if (withLogLines && (!_useHash || _isEmptySave)) {
        engine::Log(kNoHashLine);
    } else if (withLogLines) {
        (valid ? engine::Log
               : engine::LogWarning)(kPrefix + std::string("Save data valid: ") + (valid ? "True" : "False"));
    }
    _savedData = ReadData(withLogLines);
    _pendingChange = false;
    return valid;
}

SaveSystemJson::SavedData SaveSystemJson::ReadData(bool withLogLines) const {
    try {
        const std::string text = SaveFile::ReadAll(Path());
        return text.empty() ? SavedData{} : ToSavedData(nlohmann::json::parse(text));
    } catch (const std::system_error& readError) {
        if (withLogLines) {
            engine::LogError(kPrefix + std::string(readError.what()));
        }
    } catch (const std::exception& parseError) {
        if (withLogLines) {
            engine::LogError(kPrefix + std::string(parseError.what()) + " in \"" + Path().string() + "\"");
        }
    }
    return {};
}

// ---- Digest ---------------------------------------------------------------------------------

bool SaveSystemJson::IsSaveDataValid() const {
    std::error_code error;
    if (std::filesystem::file_size(Path(), error) == 0 && !error) {
        return true;
    }
    const Bytes saved = GetSavedHash();
    try {
        return !saved.empty() &&
               SaveDigest::ToUpperHex(saved) == SaveDigest::ToUpperHex(CreateAndGetHash(Path()));
    } catch (const std::system_error&) {
        return false;  // the read that follows logs why
    }
}

Bytes SaveSystemJson::GetSavedHash() const {
    SaveSystemJson digestStore(_fileName + kHashFileSuffix, UseHash::No);
    digestStore.HashInit();
    return digestStore.GetValue<Bytes>(kHashKey);
}

void SaveSystemJson::SetHash() const {
    SaveSystemJson digestStore(_fileName + kHashFileSuffix, UseHash::No);
    digestStore.HashInit();
    digestStore.SetValue(kHashKey, CreateAndGetHash(Path()), SaveMode::Normal);
}

Bytes SaveSystemJson::CreateAndGetHash(const std::filesystem::path& path) {
    return SaveDigest::HmacMd5(SaveFile::ReadAll(path), SaveSettings::Get().digestKey);
}

// ---- Reading and writing values ----------------------------------------------------------------

bool SaveSystemJson::HasKey(const std::string& key) const {
    return _savedData && _savedData->contains(key);
}

const std::string* SaveSystemJson::GetValueText(const std::string& key) const {
    if (!_savedData) {
        return nullptr;
    }
    const auto found = _savedData->find(key);
    return found == _savedData->end() ? nullptr : &found->second;
}

void SaveSystemJson::SetValueJson(const std::string& key, const nlohmann::json& value, SaveMode saveMode,
                                  SavedToFileCallback savedToFileCallback) {
    if (key.empty()) {
        Refuse(savedToFileCallback, "Key must have a value");
    }
    if (IsReservedKey(key)) {
        Refuse(savedToFileCallback, key + " is reserved for SaveSystem and cannot be set by user");
    }
    LoadedData()[key] = SaveValueText::Dump(value);
    _pendingChange = true;
    Save(saveMode, savedToFileCallback);
}

void SaveSystemJson::RemoveKey(const std::string& key, SaveMode saveMode,
                               SavedToFileCallback savedToFileCallback) {
    if (IsReservedKey(key)) {
        Refuse(savedToFileCallback, key + " is reserved for SaveSystem and cannot be removed by user");
    }
    if (key.empty()) {
        Refuse(savedToFileCallback, "Key must have a value");
    }
    if (!HasKey(key)) {
        if (savedToFileCallback) {
            savedToFileCallback(false);
        }
        return;
    }
    _savedData->erase(key);
    _pendingChange = true;
    Save(saveMode, savedToFileCallback);
}

void SaveSystemJson::RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode,
                                SavedToFileCallback savedToFileCallback) {
    bool removed = false;
    for (const std::string& key : keys) {
        RequireKey(key);
        if (IsReservedKey(key)) {
            Refuse(savedToFileCallback, key + " is reserved for SaveSystem and cannot be removed by user");
        }
        if (HasKey(key)) {
            _savedData->erase(key);
            _pendingChange = removed = true;
        }
    }
    if (removed) {
        Save(saveMode, savedToFileCallback);
    }
}

void SaveSystemJson::RemoveAllData(SavedToFileCallback savedToFileCallback) {
    LoadedData().clear();
    _pendingChange = true;
    Save(SaveMode::Force, savedToFileCallback);
}

void SaveSystemJson::SaveData(SaveMode saveMode, SavedToFileCallback savedToFileCallback) {
    Save(saveMode, savedToFileCallback);
}

void SaveSystemJson::WritePendingChange() {
    if (_savedData && _pendingChange) {
        Save(SaveMode::Force, {});
    }
}

bool SaveSystemJson::IsReservedKey(const std::string& key) const {
    return std::find(_reservedKeys.begin(), _reservedKeys.end(), key) != _reservedKeys.end();
}

void SaveSystemJson::Refuse(const SavedToFileCallback& savedToFileCallback, const std::string& message) {
    if (savedToFileCallback) {
        savedToFileCallback(false);
    }
    throw std::invalid_argument(message);
}

SaveSystemJson::SavedData& SaveSystemJson::LoadedData() {
    if (!_savedData) {
        throw std::logic_error(kPrefix + ("\"" + _fileName + "\" is written before InitSaveData loaded it"));
    }
    return *_savedData;
}

// ---- Save -----------------------------------------------------------------------------------

bool SaveSystemJson::PassesGate(SaveMode saveMode) const {
    const bool coolingDown =
        _saveCooldown && _lastSaveTime > 0.f && RealTime() < _lastSaveTime + _saveCooldownFrequency;
    return coolingDown ? saveMode == SaveMode::Force : saveMode != SaveMode::Skip;
}

// The callback and the cooldown stamp come only after both files are on the disk, so that a failed
// digest write is reported like a failed file write.
void SaveSystemJson::Save(SaveMode saveMode, const SavedToFileCallback& savedToFileCallback) {
    if (!PassesGate(saveMode)) {
        return;
    }
    _isEmptySave = false;
    WriteFile();
    if (_useHash) {
        SetHash();
    }
    _pendingChange = false;
    if (savedToFileCallback) {
        savedToFileCallback(true);
    }
    if (_saveCooldown) {
        _lastSaveTime = RealTime();
    }
}

// On failure the map gets its previous stamps back, so the counter does not skip a number.
void SaveSystemJson::WriteFile() {
    SavedData& data = LoadedData();
    SavedData previousStamps;
    for (const char* key : {timeStampSaveKey, versionSaveKey}) {
        if (const auto found = data.find(key); found != data.end()) {
            previousStamps.insert(*found);
        }
    }
    const std::string version = NextVersion();
    data[timeStampSaveKey] = Timestamp();
    data[versionSaveKey] = version;
    try {
        SaveFile::WriteAtomically(Path(), Serialize(data));
    } catch (const std::system_error& writeError) {
        data.erase(timeStampSaveKey);
        data.erase(versionSaveKey);
        data.insert(previousStamps.begin(), previousStamps.end());
        engine::LogError(kPrefix + std::string(writeError.what()));
        throw;
    }
}

std::string SaveSystemJson::NextVersion() const {
    const auto found = _savedData->find(versionSaveKey);
    if (found == _savedData->end()) {
        return "0";
    }
    const std::string& text = found->second;
    long long version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (error != std::errc() || end != text.data() + text.size() ||
        version == std::numeric_limits<long long>::max()) {
        engine::LogWarning(kPrefix +
                           ("\"" + std::string(versionSaveKey) + "\" of \"" + Path().string() + "\" is \"" +
                            text + "\", not an integer; the write counter starts again at 0"));
        return "0";
    }
    return std::to_string(version + 1);
}

std::filesystem::path SaveSystemJson::Path() const {
    return engine::Device::PersistentDataPath() / _fileName;
}

}  // namespace Ostravine::Lite::Utils
