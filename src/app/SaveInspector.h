#pragma once

#include <ostream>

#include "app/SaveCommand.h"

// `nightfarm save`: reads and edits a save file through the game's own store, so that what it shows
// and writes is exactly what the game would. Only set, remove and wipe write (Force writes that sign
// the digest again); verify, dump and get never make or change a folder or a file.
//
// Exit codes: 0 done (verify: the digest matches); 1 verify found a mismatch, there is no save file to
// read, get or remove found no such key, set or remove met a file changed outside the game (unless
// forced), or a write failed; 2 the store refused the key or the JSON text, or the folder is unusable.
class SaveInspector {
public:
    static constexpr int kFailed = 1;
    static constexpr int kRefused = 2;

    // ---- Running -------------------------------------------------------------------
    // Results go to `out`; messages, and the store's warnings and errors, to `err`.
    static int Run(const SaveCommand& command, std::ostream& out, std::ostream& err);
};
