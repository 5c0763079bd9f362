#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/save/SaveMode.h"
#include "framework/save/SaveValueText.h"

namespace Ostravine::Lite::Utils {

// true once the file and its digest are on the disk, false when the store refused the call
using SavedToFileCallback = std::function<void(bool)>;

// The game's one key/value store. Every persistent value goes through it as the JSON text of the
// value; game code receives it by injection and never makes one.
//
// Misuse raises std::invalid_argument with a fixed message: "Key must have a value", or the key
// followed by " is reserved for SaveSystem and cannot be set by user" / "... removed by user".
// Writes reach the disk a little after the call that asked for them (`SaveSystemJson` says how); the
// callback of a write runs on the caller's thread once its file is on the disk, and never for a write
// that failed. A caller that waits for the disk is told of a failed write as std::system_error.
class ISaveSystem {
public:
    virtual ~ISaveSystem() = default;

    // ---- Loading -------------------------------------------------------------------
    virtual void InitSaveData(bool& saveDataValid) = 0;  // (re)loads the file; whether its digest matched
    // From now until the next load no write reaches the disk: values still change in memory, and the
    // load replaces them with the file's. A wipe that restarts the game holds back the writes of the
    // game it leaves, which would otherwise undo it. A store without a file has nothing to hold back.
    virtual void HoldWritesUntilLoad() {}

    // ---- Values --------------------------------------------------------------------
    template <class T>
    T GetValue(const std::string& key, T defaultValue = T{}) const;  // the default when absent or not a T
    template <class T>
    void SetValue(const std::string& key, const T& value, SaveMode saveMode = SaveMode::Normal,
                  SavedToFileCallback savedToFileCallback = {});
    virtual void RemoveKey(const std::string& key, SaveMode saveMode = SaveMode::Normal,
                           SavedToFileCallback savedToFileCallback = {}) = 0;
    virtual void RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode = SaveMode::Normal,
                            SavedToFileCallback savedToFileCallback = {}) = 0;
    virtual void RemoveAllData(SavedToFileCallback savedToFileCallback = {}) = 0;  // then a Force save
    virtual bool HasKey(const std::string& key) const = 0;  // false while nothing is loaded
    virtual void SaveData(SaveMode saveMode = SaveMode::Normal,
                          SavedToFileCallback savedToFileCallback = {}) = 0;

    // ---- Stored texts (what GetValue and SetValue go through) -------------------------
    virtual const std::string* GetValueText(const std::string& key) const = 0;  // null when absent
    virtual void SetValueJson(const std::string& key, const nlohmann::json& value, SaveMode saveMode,
                              SavedToFileCallback savedToFileCallback) = 0;
    // `jsonText` must be JSON; it is stored in the one-line form. Bad JSON raises std::invalid_argument
    // naming the key and the character where the text stops being JSON.
    void SetValueText(const std::string& key, const std::string& jsonText,
                      SaveMode saveMode = SaveMode::Normal, SavedToFileCallback savedToFileCallback = {});

    // ---- Frames, pause and quit --------------------------------------------------------
    // Writes a change that the cooldown (or Skip) kept in memory, and returns once every write asked
    // for is on the disk (pause, quit, a scene change). Throws std::system_error when the last failed.
    virtual void WritePendingChange() = 0;
    // Runs the callbacks of writes that reached the disk since the last call and logs failed writes;
    // never waits. Called once a frame.
    virtual void ReportFinishedWrites() = 0;

protected:
    static void RequireKey(const std::string& key);  // "Key must have a value"
};

template <class T>
T ISaveSystem::GetValue(const std::string& key, T defaultValue) const {
    RequireKey(key);
    const std::string* text = GetValueText(key);
    return text ? SaveValueText::Read<T>(*text, std::move(defaultValue)) : defaultValue;
}

template <class T>
void ISaveSystem::SetValue(const std::string& key, const T& value, SaveMode saveMode,
                           SavedToFileCallback savedToFileCallback) {
    SetValueJson(key, SaveValueCodec<T>::Write(value), saveMode, std::move(savedToFileCallback));
}

}  // namespace Ostravine::Lite::Utils
