/*
 * Keeps the session count and the fails of each level in memory and rewrites both as one JSON
 * object at each change. `StartSession` has to run first: a `CountFail` before it would overwrite
 * the saved record with a session count of 0.
 */
#include "analytics/GASessionFile.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "analytics/GALog.h"

namespace Ostravine::Analytics {

std::int64_t GASessionFile::StartSession() {
    _sessionNum = 0;
    _fails.clear();
    if (std::ifstream in(_file); in) {
        const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
        // The order matters: `[]` on a const object needs the key to exist, so `contains` is asked
        // first.
        const bool valid = saved.is_object() && saved.contains("session_num") &&
                           saved["session_num"].is_number_integer() && saved["session_num"] >= 0 &&
                           (!saved.contains("fails") || saved["fails"].is_object());
        if (valid) {
            _sessionNum = saved["session_num"];
            if (const auto fails = saved.find("fails"); fails != saved.end()) {
                for (const auto& [progress, count] : fails->items()) {
                    // A bad entry is skipped alone; the others are kept.
                    if (count.is_number_integer() && count > 0) {
                        _fails[progress] = count;
                    }
                }
            }
        } else {
            GALog::Warning(_file.string() + ": not a session record; sessions are counted anew");
        }
    }
    ++_sessionNum;
    Write();
    return _sessionNum;
}

void GASessionFile::CountFail(const std::string& progress) {
    ++_fails[progress];
    Write();
}

int GASessionFile::CompleteAttempt(const std::string& progress) {
    const auto found = _fails.find(progress);
    // Two fails give attempt 3; the erase makes a completion straight after it attempt 1.
    const int attempt = (found == _fails.end() ? 0 : found->second) + 1;
    if (found != _fails.end()) {
        _fails.erase(found);
        Write();
    }
    return attempt;
}

void GASessionFile::Write() {
    std::ofstream out(_file, std::ios::trunc);
    out << nlohmann::json{{"session_num", _sessionNum}, {"fails", _fails}}.dump() << '\n';
    // Flushed here so that a failed write shows before the destructor closes the file.
    if (!out.flush()) {
        GALog::Warning("cannot write " + _file.string() + "; the session count starts over next run");
    }
}

}  // namespace Ostravine::Analytics
