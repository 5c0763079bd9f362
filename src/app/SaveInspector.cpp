#include "app/SaveInspector.h"

#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveSystemJson.h"

using Ostravine::Lite::Utils::SaveMode;
using Ostravine::Lite::Utils::SaveSystemJson;

namespace {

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

int Apply(const SaveCommand& command, SaveSystemJson& store, bool valid, std::ostream& out,
          std::ostream& err) {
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

int Inspect(const SaveCommand& command, std::ostream& out, std::ostream& err) {
    const auto dataDir = engine::Device::OpenDataDirectory(command.dataDir);
    if (!dataDir.Ok()) {
        err << "nightfarm: " << dataDir.error << '\n';
        return SaveInspector::kRefused;
    }
    SaveSystemJson store(command.file);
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

// The store's log goes to `err` as the inspector's own lines; its ordinary lines ("Save data valid")
// would only repeat what the verbs print.
int SaveInspector::Run(const SaveCommand& command, std::ostream& out, std::ostream& err) {
    engine::LogCapture log;
    engine::SetLogToStderr(false);
    const int exitCode = Inspect(command, out, err);
    engine::SetLogToStderr(true);
    for (const engine::LogCapture::Line& line : log.Lines()) {
        if (line.level != engine::LogLevel::Info) {
            err << "nightfarm: " << line.text << '\n';
        }
    }
    return exitCode;
}
