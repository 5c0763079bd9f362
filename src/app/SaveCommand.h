#pragma once

#include <string>

// What `nightfarm save <verb> ...` asks of the save inspector.
struct SaveCommand {
    enum class Verb { Verify, Dump, Get, Set, Remove, Wipe };

    Verb verb = Verb::Verify;
    std::string dataDir;            ///< Folder of the save files; empty: the per-user data directory.
    std::string file = "SaveData";  ///< The store's file name, without a folder.
    std::string key;                ///< The member of get, set and remove.
    std::string jsonText;           ///< The value of set, as JSON text.
    bool force = false;             ///< set, remove: edit a file whose digest does not match all the same.
};
