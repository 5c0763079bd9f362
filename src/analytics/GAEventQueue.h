#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>

namespace Ostravine::Analytics {

// The events not yet accepted by the collector, oldest first, kept on disk one JSON object a line so
// that none is lost to a crash, a quit or a run with no network. Writes happen inside the call; a
// failed write is logged once and the queue goes on in memory.
class GAEventQueue {
public:
    GAEventQueue(std::filesystem::path file, std::size_t maxEvents);

    // ---- Disk ------------------------------------------------------------------------
    // Reads the file. A line that is not an event object (a truncated last line, a broken one) is
    // left out with a warning naming file and line; over the cap the oldest are left out and counted.
    void Load();
    const std::filesystem::path& File() const { return _file; }

    // ---- Events ----------------------------------------------------------------------
    void Push(std::string eventJson);  // over the cap, the oldest event goes
    std::size_t Size() const { return _events.size(); }
    const std::string& At(std::size_t index) const { return _events[index]; }
    // The JSON array of the oldest events that fit: at most `maxEvents` of them, the array shorter
    // than `maxBytes`. Returns how many it took: 0 when the oldest alone does not fit.
    std::size_t TakeBatch(std::size_t maxEvents, std::size_t maxBytes, std::string& json) const;
    void RemoveFront(std::size_t count);
    std::size_t DroppedOverCap() const { return _droppedOverCap; }  // this run's, load included

private:
    void DropOverCap();
    void Rewrite();
    void Append(const std::string& line);
    void WarnWriteFailed();

    std::filesystem::path _file;
    std::size_t _maxEvents;
    std::deque<std::string> _events;
    std::size_t _droppedOverCap = 0;
    bool _writeFailed = false;
};

}  // namespace Ostravine::Analytics
