#include "app/SaveInspector.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveSystemJson.h"
#include "framework/services/GameInstaller.h"

using Ostravine::Lite::Utils::SaveMode;
using Ostravine::Lite::Utils::SaveSystemJson;
using Ostravine::Lite::Utils::UseHash;

namespace {

constexpr std::string_view kValidityLine = "OSTRAVINE LITE: Save data valid";

// Every member with its text read as JSON; a text that is not JSON ("_timestamp") stays a string.
nlohmann::json Decoded(const SaveSystemJson::SavedData& data) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, text] : data) {
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        out[key] = value.is_discarded() ? nlohmann::json(text) : std::move(value);
    }
    return out;
}

int Verify(bool valid, std::ostream& out) {
    out << "Save data valid: " << (valid ? "True" : "False") << '\n';
    return valid ? 0 : SaveInspector::kFailed;
}

int Get(const SaveSystemJson& store, const std::string& key, std::ostream& out, std::ostream& err) {
    const std::string* text = store.GetValueText(key);
    if (!text) {
        err << "nightfarm: no key \"" << key << "\" in " << store.Path() << '\n';
        return SaveInspector::kFailed;
    }
    out << *text << '\n';
    return 0;
}

int Remove(SaveSystemJson& store, const std::string& key, std::ostream& err) {
    if (!store.HasKey(key)) {
        store.RemoveKey(key, SaveMode::Force);  // a reserved or empty key is refused all the same
        err << "nightfarm: no key \"" << key << "\" in " << store.Path() << '\n';
        return SaveInspector::kFailed;
    }
    store.RemoveKey(key, SaveMode::Force);
    return 0;
}

// Every verb but the two that can make a file from nothing: a reading verb, or a removal, which has
// nothing to remove.
bool NeedsTheFile(SaveCommand::Verb verb) {
    return verb != SaveCommand::Verb::Set && verb != SaveCommand::Verb::Wipe;
}

// An edit signs the whole file again, so it would pass off whatever was changed outside the game as
// the game's own: only on request. A wipe keeps nothing of the file and needs no such care.
bool SignsChangesFromOutside(const SaveCommand& command, bool valid) {
    return !valid && !command.force &&
           (command.verb == SaveCommand::Verb::Set || command.verb == SaveCommand::Verb::Remove);
}

int Apply(const SaveCommand& command, SaveSystemJson& store, bool valid, std::ostream& out,
          std::ostream& err) {
    if (SignsChangesFromOutside(command, valid)) {
        err << "nightfarm: " << store.Path().string()
            << " was changed outside the game (its digest does not match); --force writes it anyway and "
               "signs "
               "it again\n";
        return SaveInspector::kFailed;
    }
    switch (command.verb) {
        case SaveCommand::Verb::Verify:
            return Verify(valid, out);
        case SaveCommand::Verb::Dump:
            out << Decoded(*store.Data()).dump(2) << '\n';
            return 0;
        case SaveCommand::Verb::Get:
            return Get(store, command.key, out, err);
        case SaveCommand::Verb::Set:
            store.SetValueText(command.key, command.jsonText, SaveMode::Force);
            return 0;
        case SaveCommand::Verb::Remove:
            return Remove(store, command.key, err);
        case SaveCommand::Verb::Wipe:
            store.RemoveAllData();
            return 0;
    }
    return 0;
}

// The folder the command names, or the game's own, found without making anything.
std::filesystem::path Folder(const SaveCommand& command) {
    const std::filesystem::path folder =
        command.dataDir.empty() ? engine::DataDirectory::DefaultFor(engine::Device::kApplicationName)
                                : std::filesystem::path(command.dataDir);
    std::error_code error;
    return folder.empty() ? folder : std::filesystem::absolute(folder, error);
}

// The game keeps a digest beside its main store only; its other stores (analytics) have none.
UseHash DigestOf(const std::string& file) {
    return file == Ostravine::Lite::Bootstrap::GameInstaller::kSaveFileName ? UseHash::Yes : UseHash::No;
}

// A verb that needs the file finds it or says where it is not, and makes no folder and no file.
int Inspect(const SaveCommand& command, std::ostream& out, std::ostream& err) {
    const std::filesystem::path folder = Folder(command);
    std::error_code error;
    if (!folder.empty() && NeedsTheFile(command.verb) &&
        !std::filesystem::is_regular_file(folder / command.file, error)) {
        err << "nightfarm: no save file at " << (folder / command.file).string() << '\n';
        return SaveInspector::kFailed;
    }
    const auto dataDir = engine::Device::OpenDataDirectory(folder);
    if (!dataDir.Ok()) {
        err << "nightfarm: " << dataDir.error << '\n';
        return SaveInspector::kRefused;
    }
    SaveSystemJson store(command.file, DigestOf(command.file));
    bool valid = false;
    store.InitSaveData(valid);
    try {
        const int exitCode = Apply(command, store, valid, out, err);
        store.WaitForWriter();
        return exitCode;
    } catch (const std::invalid_argument& refused) {
        err << "nightfarm: " << refused.what() << '\n';
        return SaveInspector::kRefused;
    } catch (const std::system_error&) {
        return SaveInspector::kFailed;  // the store has logged which file and why
    }
}

}  // namespace

// The store's log goes to `err` as the inspector's own lines; its lines on the digest ("Save data
// valid") would only repeat what the verbs print.
int SaveInspector::Run(const SaveCommand& command, std::ostream& out, std::ostream& err) {
    engine::LogCapture log;
    engine::SetLogToStderr(false);
    const int exitCode = Inspect(command, out, err);
    engine::SetLogToStderr(true);
    for (const engine::LogCapture::Line& line : log.Lines()) {
        if (line.level != engine::LogLevel::Info && !line.text.starts_with(kValidityLine)) {
            err << "nightfarm: " << line.text << '\n';
        }
    }
    return exitCode;
}
