#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Ostravine::Analytics {

// What the client keeps between sessions: how many sessions this device has had, and how many times
// each level was failed since it was last completed (a completion reports the attempt it came in).
class GASessionFile {
public:
    explicit GASessionFile(std::filesystem::path file) : _file(std::move(file)) {}

    // Reads the file (a damaged one counts as none, with a warning naming it), counts one more
    // session and writes it; returns the new session's number, 1 for the first.
    std::int64_t StartSession();
    void CountFail(const std::string& progress);
    int CompleteAttempt(const std::string& progress);  // the fails since the last completion, plus one

private:
    void Write();

    std::filesystem::path _file;
    std::int64_t _sessionNum = 0;
    std::map<std::string, int> _fails;
};

}  // namespace Ostravine::Analytics
