#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LocalClock.h"
#include "framework/save/ISaveSystem.h"
#include "framework/save/SaveDigest.h"
#include "framework/save/SaveFileText.h"
#include "framework/save/SaveWriter.h"

namespace Ostravine::Lite::Utils {

// Whether a store keeps a digest file beside its save file and checks it on load.
enum class UseHash : bool { No = false, Yes = true };

// The key/value store kept in one JSON file in the device's data directory: one line, one object, and
// every member a string holding the JSON text of its value. Each write stamps "_timestamp" (local
// time, MM/dd/yyyy HH:mm:ss) and the write counter "_v", then, with the digest on, stores the HMAC-MD5
// of the file in "<file>_hash" under "hash". Files are replaced whole through a temporary file, so a
// crash or a full disk never leaves half a file behind.
//
// The map lives on the caller's thread and every read sees the latest value at once. A write that
// passes the gate hands the change to the store's background writer (`SaveWriter`) and returns; the
// writer puts the whole map on the disk soon after, in the order the writes were asked for, and a
// burst of writes collapses into the newest map. Callbacks and write failures come back on the
// caller's thread: every frame through `ReportFinishedWrites`, and in every call that waits for the
// writer (`SaveData` with a callback, `WritePendingChange`, `WaitForWriter`, a load, the end of the
// store). A failed write is logged; the change stays in memory and is written again by the next write
// or by `WritePendingChange`.
//
// The write cooldown holds back every write but Force for `saveCooldownFrequency` seconds of real
// time after a write; a held-back change stays in memory until a later write passes, or until
// `WritePendingChange` at pause and quit.
class SaveSystemJson : public ISaveSystem {
public:
    static constexpr const char* timeStampSaveKey = SaveFileText::kTimestampMember;
    static constexpr const char* versionSaveKey = SaveFileText::kVersionMember;
    static constexpr const char* kHashFileSuffix = "_hash";  // the digest file is the save file's name + this
    static constexpr const char* kHashKey = SaveFileText::kDigestMember;  // the digest file's member
    using SavedData = SaveFileText::Members;                              // key → JSON text of the value

    // ---- Construction (touches no file) ----------------------------------------------
    explicit SaveSystemJson(std::string fileName = "SaveData", bool saveCooldown = false,
                            float saveCooldownFrequency = 1.0f, UseHash useHash = UseHash::Yes);
    SaveSystemJson(std::string fileName, UseHash useHash);  // no cooldown
    ~SaveSystemJson() override;  // what was handed to the writer reaches the disk first
    SaveSystemJson(const SaveSystemJson&) = delete;
    SaveSystemJson& operator=(const SaveSystemJson&) = delete;

    // ---- ISaveSystem ------------------------------------------------------------------
    void InitSaveData(bool& saveDataValid) override;
    void HoldWritesUntilLoad() override { _writesHeld = true; }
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
    void ReportFinishedWrites() override;

    // ---- Store ------------------------------------------------------------------------
    void HashInit();                                   // loads again like InitSaveData, without log lines
    bool IsEmptySave() const { return _isEmptySave; }  // the last load created the file; no write since
    bool WritesHeld() const { return _writesHeld; }    // since HoldWritesUntilLoad, until the next load
    std::filesystem::path Path() const;                // data directory / file name
    const SavedData* Data() const { return _savedData ? &*_savedData : nullptr; }  // null before a load
    // Returns once every write handed to the writer is on the disk, after the callbacks of those
    // writes ran; rethrows the std::system_error of the newest write when that one failed.
    void WaitForWriter();
    // The writer's counts so far (snapshots handed over, written, collapsed into later ones); zeros
    // before the first write.
    SaveWriter::Progress WriterProgress() const;

private:
    bool LoadData(bool withLogLines);
    SavedData ReadData(bool withLogLines) const;
    bool IsSaveDataValid() const;
    bool IsReservedKey(const std::string& key) const;
    Bytes GetSavedHash() const;
    static Bytes CreateAndGetHash(const std::filesystem::path& path);
    bool Save(SaveMode saveMode, const SavedToFileCallback& savedToFileCallback);
    bool PassesGate(SaveMode saveMode) const;
    void HandOver(const SavedToFileCallback& savedToFileCallback);
    void Report(const SaveWriter::Progress& progress);
    void SetMember(const std::string& key, std::string text);
    void EraseMember(const std::string& key);
    void Stamp();
    std::string NextVersion(const std::string* stored) const;
    const std::string& Timestamp(const engine::LocalDateTime& moment);
    const std::shared_ptr<const SaveTarget>& Target();
    SavedData& LoadedData();
    static void Refuse(const SavedToFileCallback& savedToFileCallback, const std::string& message);

    struct Stamps {
        SavedData::iterator timestamp;
        SavedData::iterator version;
    };
    struct WaitingCallback {
        std::uint64_t snapshot;  // the writer's number of the write that puts the change on the disk
        SavedToFileCallback callback;
    };

    std::optional<SavedData> _savedData;  // none until the first load
    std::string _fileName;                // no extension, no directory
    bool _saveCooldown;                   // whether the write cooldown applies
    float _saveCooldownFrequency;         // seconds of real time. [Limit: >= 0]
    bool _useHash;                        // whether a digest is written and checked
    std::vector<std::string> _reservedKeys{timeStampSaveKey,
                                           versionSaveKey};  // callers can neither set nor remove
    float _lastSaveTime = 0.f;  // real time of the last write; kept only with the cooldown on
    bool _isEmptySave = false;
    bool _pendingChange = false;  // memory holds a change not yet handed to the writer
    bool _writesHeld = false;     // no write passes until the next load
    SaveSnapshot _unsent;         // the changes since the last hand-over: what the writer's map lacks
    std::deque<WaitingCallback> _waitingCallbacks;  // in the order of their writes
    std::uint64_t _reportedFailure = 0;             // the writer's number of the last failure logged
    std::optional<Stamps> _stamps;                  // the map's stamp entries; none until a write finds them
    std::shared_ptr<const SaveTarget> _target;      // where writes go; none until the first after a load
    std::filesystem::path _targetDirectory;         // the data directory `_target` was made in
    engine::LocalDateTime _timestampOf;             // the moment `_timestampText` shows
    std::string _timestampText;
    std::unique_ptr<SaveWriter> _writer;  // made at the first write; declared last, ended first
};

}  // namespace Ostravine::Lite::Utils
