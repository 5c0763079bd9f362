#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/save/ISaveSystem.h"
#include "framework/save/SaveDigest.h"

namespace Ostravine::Lite::Utils {

// Whether a store keeps a digest file beside its save file and checks it on load.
enum class UseHash : bool { No = false, Yes = true };

// The key/value store kept in one JSON file in the device's data directory: one line, one object, and
// every member a string holding the JSON text of its value. Each write stamps "_timestamp" (local
// time, MM/dd/yyyy HH:mm:ss) and the write counter "_v", then, with the digest on, stores the HMAC-MD5
// of the file in "<file>_hash" under "hash". Files are replaced whole through a temporary file, so a
// crash or a full disk never leaves half a file behind.
//
// The write cooldown holds back every write but Force for `saveCooldownFrequency` seconds of real
// time after a write; a held-back change stays in memory until a later write passes, or until
// `WritePendingChange` at pause and quit. Everything runs synchronously on the main thread.
class SaveSystemJson : public ISaveSystem {
public:
    static constexpr const char* timeStampSaveKey = "_timestamp";
    static constexpr const char* versionSaveKey = "_v";
    static constexpr const char* kHashFileSuffix = "_hash";  // the digest file is the save file's name + this
    static constexpr const char* kHashKey = "hash";          // member of the digest file holding the digest
    using SavedData = std::map<std::string, std::string>;    // key → JSON text of the value

    // ---- Construction (touches no file) ----------------------------------------------
    explicit SaveSystemJson(std::string fileName = "SaveData", bool saveCooldown = false,
                            float saveCooldownFrequency = 1.0f, UseHash useHash = UseHash::Yes);
    SaveSystemJson(std::string fileName, UseHash useHash);  // no cooldown

    // ---- ISaveSystem ------------------------------------------------------------------
    void InitSaveData(bool& saveDataValid) override;
    void RemoveKey(const std::string& key, SaveMode saveMode = SaveMode::Normal,
                   SavedToFileCallback savedToFileCallback = {}) override;
    void RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode = SaveMode::Normal,
                    SavedToFileCallback savedToFileCallback = {}) override;
    void RemoveAllData(SavedToFileCallback savedToFileCallback = {}) override;
    bool HasKey(const std::string& key) const override;
    void SaveData(SaveMode saveMode = SaveMode::Normal,
                  SavedToFileCallback savedToFileCallback = {}) override;
    const std::string* GetValueText(const std::string& key) const override;
    void SetValueJson(const std::string& key, const nlohmann::json& value, SaveMode saveMode,
                      SavedToFileCallback savedToFileCallback) override;
    void WritePendingChange() override;

    // ---- Store ------------------------------------------------------------------------
    void HashInit();                                   // loads again like InitSaveData, without log lines
    bool IsEmptySave() const { return _isEmptySave; }  // the last load created the file; no write since
    std::filesystem::path Path() const;                // data directory / file name
    const SavedData* Data() const { return _savedData ? &*_savedData : nullptr; }  // null before a load

private:
    bool LoadData(bool withLogLines);
    SavedData ReadData(bool withLogLines) const;
    bool IsSaveDataValid() const;
    bool IsReservedKey(const std::string& key) const;
    Bytes GetSavedHash() const;
    void SetHash() const;
    static Bytes CreateAndGetHash(const std::filesystem::path& path);
    void Save(SaveMode saveMode, const SavedToFileCallback& savedToFileCallback);
    bool PassesGate(SaveMode saveMode) const;
    void WriteFile();
    std::string NextVersion() const;
    SavedData& LoadedData();
    static void Refuse(const SavedToFileCallback& savedToFileCallback, const std::string& message);

    std::optional<SavedData> _savedData;  // none until the first load
    std::string _fileName;                // no extension, no directory
    bool _saveCooldown;                   // whether the write cooldown applies
    float _saveCooldownFrequency;         // seconds of real time. [Limit: >= 0]
    bool _useHash;                        // whether a digest is written and checked
    std::vector<std::string> _reservedKeys{timeStampSaveKey,
                                           versionSaveKey};  // callers can neither set nor remove
    float _lastSaveTime = 0.f;  // real time of the last write; kept only with the cooldown on
    bool _isEmptySave = false;
    bool _pendingChange = false;  // memory holds a change the file does not have yet
};

}  // namespace Ostravine::Lite::Utils
