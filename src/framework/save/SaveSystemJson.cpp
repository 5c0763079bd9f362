#include "framework/save/SaveSystemJson.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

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

float RealTime() {
    return static_cast<float>(engine::Time::RealTimeSinceStartup());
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

SaveSystemJson::~SaveSystemJson() = default;

// ---- Loading ------------------------------------------------------------------------------

void SaveSystemJson::InitSaveData(bool& saveDataValid) {
    saveDataValid = LoadData(true);
}

void SaveSystemJson::HashInit() {
    LoadData(false);
}

// What the writer still holds is put on the disk first, so that the load reads the newest file.
bool SaveSystemJson::LoadData(bool withLogLines) {
    try {
        WaitForWriter();
    } catch (const std::exception&) {  // logged; the load goes on with what the disk holds
    }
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
    _writesHeld = false;
    _stamps.reset();
    _target.reset();
    _pendingChange = false;
    _unsent = SaveSnapshot{};
    _unsent.replaceAll = true;
    _unsent.changes.insert(_savedData->begin(), _savedData->end());
    return valid;
}

SaveSystemJson::SavedData SaveSystemJson::ReadData(bool withLogLines) const {
    try {
        return SaveFileText::Parse(SaveFile::ReadAll(Path()));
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

// A missing digest file is not made by looking for it: a check changes nothing on the disk.
Bytes SaveSystemJson::GetSavedHash() const {
    SaveSystemJson digestStore(_fileName + kHashFileSuffix, UseHash::No);
    std::error_code error;
    if (!std::filesystem::exists(digestStore.Path(), error)) {
        return {};
    }
    digestStore.HashInit();
    return digestStore.GetValue<Bytes>(kHashKey);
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
    LoadedData();
    SetMember(key, SaveValueText::Dump(value));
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
    EraseMember(key);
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
            EraseMember(key);
            removed = true;
        }
    }
    if (removed) {
        Save(saveMode, savedToFileCallback);
    }
}

void SaveSystemJson::RemoveAllData(SavedToFileCallback savedToFileCallback) {
    LoadedData().clear();
    _stamps.reset();
    _unsent.replaceAll = true;
    _unsent.changes.clear();
    _pendingChange = true;
    Save(SaveMode::Force, savedToFileCallback);
}

// A caller that asks to hear of the write waits for it, so the callback has run when SaveData returns.
void SaveSystemJson::SaveData(SaveMode saveMode, SavedToFileCallback savedToFileCallback) {
    if (Save(saveMode, savedToFileCallback) && savedToFileCallback) {
        WaitForWriter();
    }
}

void SaveSystemJson::WritePendingChange() {
    if (_savedData && _pendingChange) {
        Save(SaveMode::Force, {});
    }
    WaitForWriter();
}

void SaveSystemJson::ReportFinishedWrites() {
    if (_writer) {
        Report(_writer->Look());
    }
}

void SaveSystemJson::WaitForWriter() {
    if (!_writer) {
        return;
    }
    const SaveWriter::Progress progress = _writer->WaitUntilIdle();
    Report(progress);
    if (progress.failed > progress.written) {
        std::rethrow_exception(progress.failure);
    }
}

SaveWriter::Progress SaveSystemJson::WriterProgress() const {
    return _writer ? _writer->Look() : SaveWriter::Progress{};
}

void SaveSystemJson::SetMember(const std::string& key, std::string text) {
    _unsent.changes.insert_or_assign(key, text);
    (*_savedData)[key] = std::move(text);
    _pendingChange = true;
}

void SaveSystemJson::EraseMember(const std::string& key) {
    _unsent.changes.insert_or_assign(key, std::nullopt);
    _savedData->erase(key);
    _pendingChange = true;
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
    if (_writesHeld) {
        return false;
    }
    const bool coolingDown =
        _saveCooldown && _lastSaveTime > 0.f && RealTime() < _lastSaveTime + _saveCooldownFrequency;
    return coolingDown ? saveMode == SaveMode::Force : saveMode != SaveMode::Skip;
}

bool SaveSystemJson::Save(SaveMode saveMode, const SavedToFileCallback& savedToFileCallback) {
    if (!PassesGate(saveMode)) {
        return false;
    }
    LoadedData();
    _isEmptySave = false;
    Stamp();
    HandOver(savedToFileCallback);
    if (_saveCooldown) {
        _lastSaveTime = RealTime();
    }
    return true;
}

void SaveSystemJson::HandOver(const SavedToFileCallback& savedToFileCallback) {
    _unsent.target = Target();
    if (!_writer) {
        _writer = std::make_unique<SaveWriter>();
    }
    const std::uint64_t snapshot = _writer->HandOver(std::exchange(_unsent, SaveSnapshot{}));
    _pendingChange = false;
    if (savedToFileCallback) {
        _waitingCallbacks.push_back({snapshot, savedToFileCallback});
    }
}

// A later write carries every earlier change, so a callback is due once any write at or after its own
// is on the disk. A failed newest write leaves the change pending and stamps no cooldown, so the next
// write of any mode or the next pause puts it on the disk.
void SaveSystemJson::Report(const SaveWriter::Progress& progress) {
    if (progress.failed > _reportedFailure) {
        _reportedFailure = progress.failed;
        try {
            std::rethrow_exception(progress.failure);
        } catch (const std::exception& failure) {
            engine::LogError(kPrefix + std::string(failure.what()));
        } catch (...) {
            engine::LogError(kPrefix + ("a write of \"" + Path().string() + "\" failed"));
        }
        if (progress.failed == progress.handedOver) {
            _pendingChange = true;
            _lastSaveTime = 0.f;
        }
    }
    while (!_waitingCallbacks.empty()) {
        const std::uint64_t snapshot = _waitingCallbacks.front().snapshot;
        if (snapshot > progress.written && snapshot > progress.failed) {
            return;
        }
        const SavedToFileCallback callback = std::move(_waitingCallbacks.front().callback);
        _waitingCallbacks.pop_front();
        if (snapshot <= progress.written) {
            callback(true);
        }
    }
}

// Made again only when the second changes: a burst of writes in one second all carry the same text.
const std::string& SaveSystemJson::Timestamp(const engine::LocalDateTime& moment) {
    if (_timestampText.empty() || !(moment == _timestampOf)) {
        _timestampOf = moment;
        _timestampText = SaveFileText::Timestamp(moment);
    }
    return _timestampText;
}

// Where the next write goes, taken on the caller's thread, which alone may ask the device and the
// content: made again when the data directory changed, and at every load (the digest key with it).
const std::shared_ptr<const SaveTarget>& SaveSystemJson::Target() {
    const std::filesystem::path& directory = engine::Device::PersistentDataPath();
    if (!_target || _targetDirectory.native() != directory.native()) {
        SaveTarget target{directory / _fileName, {}, {}};
        if (_useHash) {
            target.digestPath = target.path;
            target.digestPath += kHashFileSuffix;
            target.digestKey = SaveSettings::Get().digestKey;
        }
        _target = std::make_shared<const SaveTarget>(std::move(target));
        _targetDirectory = directory;
    }
    return _target;
}

// The map's two stamp entries are found once per load and kept: callers can never remove them, and
// a write that updates them finds them without a search through the map.
void SaveSystemJson::Stamp() {
    if (!_stamps) {
        const auto version = _savedData->find(versionSaveKey);
        std::string next = NextVersion(version == _savedData->end() ? nullptr : &version->second);
        _stamps = Stamps{_savedData->insert_or_assign(timeStampSaveKey, std::string()).first,
                         _savedData->insert_or_assign(versionSaveKey, std::move(next)).first};
    } else {
        _stamps->version->second = NextVersion(&_stamps->version->second);
    }
    _unsent.stampedAt = engine::LocalClock::Now();
    _stamps->timestamp->second = Timestamp(_unsent.stampedAt);
    _unsent.version = _stamps->version->second;
    _pendingChange = true;
}

std::string SaveSystemJson::NextVersion(const std::string* stored) const {
    if (std::optional<std::string> next = SaveFileText::NextVersion(stored)) {
        return *next;
    }
    engine::LogWarning(kPrefix +
                       ("\"" + std::string(versionSaveKey) + "\" of \"" + Path().string() + "\" is \"" +
                        *stored + "\", not an integer; the write counter starts again at 0"));
    return "0";
}

std::filesystem::path SaveSystemJson::Path() const {
    return engine::Device::PersistentDataPath() / _fileName;
}

}  // namespace Ostravine::Lite::Utils
